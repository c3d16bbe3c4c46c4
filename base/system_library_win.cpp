#include "base/system_library_win.h"

#include "base/failure_note_win.h"

#include <string>

FARPROC SystemLibraryFunction(const wchar_t* library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    if (!module) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            NoteFailure("the system folder cannot be had", std::wstring_view(library), GetLastError());
            return nullptr;
        }
        const std::wstring path = std::wstring(folder, length) + L"\\" + library;
        // The library's own imports are looked for beside it first, in the system folder.
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) {
            NoteFailure("a system library cannot be loaded", path, GetLastError());
            return nullptr;
        }
    }
    const FARPROC function = GetProcAddress(module, name);
    if (!function) {
        NoteFailure("a system library lacks a function", std::string_view(name), GetLastError());
    }
    return function;
}
