// shell32's functions, loaded on their first call (see base/system_library_win.h).
#include "base/system_library_win.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

constexpr wchar_t kLibrary[] = L"shell32.dll";

HINSTANCE WINAPI FirstShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
HRESULT WINAPI FirstSHGetFolderPathW(HWND, int, HANDLE, DWORD, LPWSTR);

}  // namespace

// The addresses the declarations of <shellapi.h> and <shlobj.h> (dllimport) have the calls go
// through.
extern "C" {
decltype(&ShellExecuteA) ImportedShellExecuteA __asm__("__imp__ShellExecuteA@24") = FirstShellExecuteA;
decltype(&SHGetFolderPathW) ImportedSHGetFolderPathW __asm__("__imp__SHGetFolderPathW@20") = FirstSHGetFolderPathW;
}

namespace {

HINSTANCE WINAPI FirstShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                                    INT show) {
    const auto real = BindOnFirstCall(ImportedShellExecuteA, kLibrary, "ShellExecuteA");
    // At most 32 is a failure; this one says the library was not found.
    return real ? real(window, verb, file, parameters, folder, show)
                : reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
}

HRESULT WINAPI FirstSHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR path) {
    const auto real = BindOnFirstCall(ImportedSHGetFolderPathW, kLibrary, "SHGetFolderPathW");
    return real ? real(window, folder, token, flags, path) : E_FAIL;
}

}  // namespace
