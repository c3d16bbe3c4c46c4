/*
 * Calls to three COM functions go through pointers that start at the First functions here. The
 * first call through each has BindOnFirstCall put the library's own address in the pointer, so
 * later calls go straight there. UseComOnThisThread makes its one attempt by the same route, and
 * EndComOnThisThread balances it only if it succeeded.
 */
#include "base/ole32_win.h"

#include "base/failure_note_win.h"
#include "base/system_library_win.h"

#include <objbase.h>

namespace {

constexpr wchar_t kLibrary[] = L"ole32.dll";

HRESULT WINAPI FirstCoInitialize(LPVOID reserved);
void WINAPI FirstCoUninitialize();
HRESULT WINAPI FirstCoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// One pair for the whole process, not one per thread, so both functions below belong on the same
// thread.
bool Tried = false;
bool Initialised = false;

}  // namespace

// The addresses the declarations of <objbase.h> (dllimport) have the calls go through.
extern "C" {
decltype(&CoInitialize) ImportedCoInitialize __asm__("__imp__CoInitialize@4") = FirstCoInitialize;
decltype(&CoUninitialize) ImportedCoUninitialize __asm__("__imp__CoUninitialize@0") = FirstCoUninitialize;
decltype(&CoCreateInstance) ImportedCoCreateInstance __asm__("__imp__CoCreateInstance@20") = FirstCoCreateInstance;
}

namespace {

HRESULT WINAPI FirstCoInitialize(LPVOID reserved) {
    const auto real = BindOnFirstCall(ImportedCoInitialize, kLibrary, "CoInitialize");
    return real ? real(reserved) : E_FAIL;
}

void WINAPI FirstCoUninitialize() {
    if (const auto real = BindOnFirstCall(ImportedCoUninitialize, kLibrary, "CoUninitialize")) {
        real();
    }
}

HRESULT WINAPI FirstCoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out) {
    const auto real = BindOnFirstCall(ImportedCoCreateInstance, kLibrary, "CoCreateInstance");
    if (!real) {
        if (out) {
            *out = nullptr;
        }
        return E_FAIL;
    }
    return real(type, outer, context, iid, out);
}

}  // namespace

void UseComOnThisThread() {
    if (Tried) {
        return;
    }
    // Set before the attempt, so a failure is noted once and not tried again.
    Tried = true;
    const HRESULT result = ImportedCoInitialize(nullptr);
    // S_FALSE (COM was already initialised here) counts as success too, and also needs its
    // CoUninitialize.
    Initialised = SUCCEEDED(result);
    if (!Initialised) {
        NoteFailure("COM cannot be initialised", std::string_view(), static_cast<DWORD>(result));
    }
}

void EndComOnThisThread() {
    if (Initialised) {
        ImportedCoUninitialize();
        Initialised = false;
    }
}
