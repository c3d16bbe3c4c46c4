/*
 * Remembers a byte offset into the captured standard-error file and returns whatever was written
 * beyond it.
 */
#include "tests/e2e/debug_output_win.h"

#include "tests/support/files_win.h"

namespace e2e {

DebugOutput::DebugOutput() : path_(EnvironmentValue("PLOMAK_STDERR")) { Mark(); }

void DebugOutput::Mark() { mark_ = Available() ? ReadFileBytes(path_).size() : 0; }

std::string DebugOutput::SinceMark() const {
    const std::string all = Available() ? ReadFileBytes(path_) : std::string();
    return all.size() > mark_ ? all.substr(mark_) : std::string();
}

// The opening quote is never closed, so the result matches the start of a line.
std::string AsShown(const std::string& note) {
    std::string shown = "\"plomak: ";
    for (char c : note) {
        shown += c;
        if (c == '\\') {
            shown += '\\';
        }
    }
    return shown;
}

}  // namespace e2e
