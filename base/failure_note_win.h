#pragma once
// One line for a developer's debug viewer when the program goes on past a failure: what failed,
// on what, and the system's error code. Nothing is shown to the user or written to disk for it.
// Under Wine the line shows with WINEDEBUG=+debugstr (OutputDebugStringW does not show there).
// Uses no process-wide variable.
#include <windows.h>

#include <string_view>

// "plomak: <what>: <subject> (error <code>)"; the subject and the code are left out when empty or
// zero. The subject is text in the process's code page (a path, a name).
void NoteFailure(std::string_view what, std::string_view subject = {}, DWORD error = 0);
// The same with the subject in UTF-16 (a path the program holds in that form).
void NoteFailure(std::string_view what, std::wstring_view subject, DWORD error);

// Inside a catch block, at a boundary no exception may cross: "plomak: an exception was stopped
// in <where> (message <hex>): <what() of a standard exception>"; the message is left out when 0.
// Throws nothing, whatever it meets (memory running out included).
void NoteStoppedException(const char* where, unsigned message = 0) noexcept;
