#pragma once
// The system libraries that showing the dialog does not need (ole32, oleaut32, oleacc, shell32)
// are loaded at the first call of one of their functions, not when the process starts: the
// program links none of their import libraries. base/ole32_win.cpp, base/oleaut32_win.cpp,
// base/oleacc_win.cpp and base/shell32_win.cpp define, for each function the program calls, the
// address its calls go through (what an import library would give) or the function itself, with
// the system's declaration; the first call looks the library's own function up and later calls go
// straight to it. The call sites are those of an ordinary import.
// Uses no process-wide variable of the program's; keeps the libraries it loaded.
#include <windows.h>

// The function of that library in the system folder, the library loaded from there on its first
// use (never from the current or the program's folder, where another file of that name could be
// put); null, noted, when either cannot be had.
FARPROC SystemLibraryFunction(const wchar_t* library, const char* name);

// Points slot, the address a function's calls go through, at the library's own function and
// answers it; null (slot unchanged) when it cannot be had.
template <typename Function>
Function BindOnFirstCall(Function& slot, const wchar_t* library, const char* name) {
    const auto found = reinterpret_cast<Function>(reinterpret_cast<void*>(SystemLibraryFunction(library, name)));
    if (found) {
        slot = found;
    }
    return found;
}
