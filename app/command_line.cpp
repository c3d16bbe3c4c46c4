/*
 * Turns the raw command line into one argument and a start mode, and holds the usage box's text.
 * CommandTail drops the program name, ArgumentFromTail strips the quotes from the rest and
 * ChooseMode judges the result, so they run in that order.
 */
#include "app/command_line.h"

#include "base/shared_state.h"

const char kUsageTitle[] = PLOMAK_TITLE;
const char kUsageText[] =
    "Usage: \r\n"
    "\r\n"
    "- By command line:\r\n"
    "plomak \"C:\\Video\\Target\\\"\r\n"
    "\r\n"
    "- or drag & drop a folder onto this executable";

std::string_view CommandTail(std::string_view line) {
    size_t pos = 0;
    if (!line.empty() && line[0] == '"') {
        const size_t close = line.find('"', 1);
        if (close == std::string_view::npos) {
            return {};
        }
        pos = close + 1;
    } else {
        // The cast keeps bytes from 0x80 up above 0x20; as negative signed chars they would end
        // the program name at its first accented letter.
        while (pos < line.size() && static_cast<unsigned char>(line[pos]) > 0x20) {
            ++pos;
        }
        // Only a space after an unquoted name is skipped; a tab starts the tail.
        if (pos == line.size() || line[pos] != ' ') {
            return line.substr(pos);
        }
    }
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    return line.substr(pos);
}

std::string ArgumentFromTail(std::string_view tail) {
    size_t first = 0;
    while (first < tail.size() && tail[first] == '"') {
        ++first;
    }
    size_t last = tail.size();
    while (last > first && tail[last - 1] == '"') {
        --last;
    }
    return std::string(tail.substr(first, last - first));
}

StartMode ChooseMode(std::string_view argument) {
    if (argument == "/backup") {
        return StartMode::Backup;
    }
    return argument.empty() ? StartMode::Usage : StartMode::Dialog;
}

