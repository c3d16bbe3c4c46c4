#include "base/failure_note_win.h"

#include "base/ansi_win.h"

#include <string>

void NoteFailure(std::string_view what, std::string_view subject, DWORD error) {
    std::string line = "plomak: ";
    line += what;
    if (!subject.empty()) {
        line += ": ";
        line += subject;
    }
    if (error != 0) {
        line += " (error " + std::to_string(error) + ")";
    }
    line += '\n';
    OutputDebugStringA(line.c_str());
}

void NoteFailure(std::string_view what, std::wstring_view subject, DWORD error) {
    NoteFailure(what, WideToAnsi(subject), error);
}
