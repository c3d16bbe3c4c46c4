#pragma once
// Reading a playlist back the way a player does: its CRLF lines and the path in a file address.
#include <cctype>
#include <string>
#include <vector>

namespace playlistreading {

// Every byte from the space up that a Windows file name may hold, in order.
inline std::string AllowedNameBytes() {
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) == std::string::npos) {
            bytes += static_cast<char>(c);
        }
    }
    return bytes;
}

// The lines of the text; *tail is what follows the last line end (nothing, in a good playlist).
inline std::vector<std::string> CrlfLines(const std::string& text, std::string* tail) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    *tail = text.substr(start);
    return lines;
}

// The bytes of the path in a "file:///" line, escapes undone; an empty text when an escape is broken.
inline std::string DecodeAddress(const std::string& line) {
    const std::string scheme = "file:///";
    if (line.compare(0, scheme.size(), scheme) != 0) {
        return {};
    }
    std::string path;
    for (size_t i = scheme.size(); i < line.size(); ++i) {
        if (line[i] != '%') {
            path += line[i];
            continue;
        }
        if (i + 2 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
            return {};
        }
        path += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return path;
}

}  // namespace playlistreading
