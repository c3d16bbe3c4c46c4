/*
 * Builds one line of text and hands it to the debug output. The other two forms call the first:
 * one converts its UTF-16 subject, the other rethrows the current exception to read its text.
 */
#include "base/failure_note_win.h"

#include "base/ansi_win.h"

#include <cstdio>
#include <exception>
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

void NoteStoppedException(const char* where, unsigned message) noexcept {
    try {
        std::string what = "an exception was stopped in ";
        what += where;
        if (message != 0) {
            char number[32];
            std::snprintf(number, sizeof number, " (message 0x%04X)", message);
            what += number;
        }
        std::string detail;
        try {
            // With no exception being handled, this throw would call std::terminate.
            throw;
        } catch (const std::exception& exception) {
            detail = exception.what();
        } catch (...) {
        }
        NoteFailure(what, detail);
    } catch (...) {
        // A literal needs no allocation, so this works even when memory ran out above.
        OutputDebugStringA("plomak: an exception was stopped\n");
    }
}
