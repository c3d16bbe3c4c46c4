// oleaut32's functions, loaded on their first call (see base/system_library_win.h).
#include "base/system_library_win.h"

#include <oleauto.h>

namespace {

constexpr wchar_t kLibrary[] = L"oleaut32.dll";

// Declared ahead because the pointers below start with these addresses, while the bodies need the
// pointers.
BSTR WINAPI FirstSysAllocString(const OLECHAR* text);
BSTR WINAPI FirstSysAllocStringLen(const OLECHAR* text, UINT length);
BSTR WINAPI FirstSysAllocStringByteLen(LPCSTR bytes, UINT length);
void WINAPI FirstSysFreeString(BSTR text);
UINT WINAPI FirstSysStringByteLen(BSTR text);
void WINAPI FirstVariantInit(VARIANTARG* value);

}  // namespace

// The addresses the declarations of <oleauto.h> (dllimport) have the calls go through.
extern "C" {
// The number after "@" is the bytes of arguments in a 32-bit stdcall name: one pointer makes 4
// here, a pointer and a UINT make 8 for SysAllocStringLen. It must match the signature, or the
// calls do not link to this pointer.
decltype(&SysAllocString) ImportedSysAllocString __asm__("__imp__SysAllocString@4") = FirstSysAllocString;
decltype(&SysAllocStringLen) ImportedSysAllocStringLen __asm__("__imp__SysAllocStringLen@8") = FirstSysAllocStringLen;
decltype(&SysAllocStringByteLen) ImportedSysAllocStringByteLen __asm__("__imp__SysAllocStringByteLen@8") =
    FirstSysAllocStringByteLen;
decltype(&SysFreeString) ImportedSysFreeString __asm__("__imp__SysFreeString@4") = FirstSysFreeString;
decltype(&SysStringByteLen) ImportedSysStringByteLen __asm__("__imp__SysStringByteLen@4") = FirstSysStringByteLen;
decltype(&VariantInit) ImportedVariantInit __asm__("__imp__VariantInit@4") = FirstVariantInit;
}

namespace {

BSTR WINAPI FirstSysAllocString(const OLECHAR* text) {
    const auto real = BindOnFirstCall(ImportedSysAllocString, kLibrary, "SysAllocString");
    // Null is also what the real function returns when memory runs out, so callers need no
    // separate check for a library that did not load.
    return real ? real(text) : nullptr;
}

BSTR WINAPI FirstSysAllocStringLen(const OLECHAR* text, UINT length) {
    const auto real = BindOnFirstCall(ImportedSysAllocStringLen, kLibrary, "SysAllocStringLen");
    return real ? real(text, length) : nullptr;
}

// The length counts bytes, not characters, unlike that of FirstSysAllocStringLen: three wide
// characters are 6 here and 3 there.
BSTR WINAPI FirstSysAllocStringByteLen(LPCSTR bytes, UINT length) {
    const auto real = BindOnFirstCall(ImportedSysAllocStringByteLen, kLibrary, "SysAllocStringByteLen");
    return real ? real(bytes, length) : nullptr;
}

// A string to free was made by the library, which is loaded then.
void WINAPI FirstSysFreeString(BSTR text) {
    if (const auto real = BindOnFirstCall(ImportedSysFreeString, kLibrary, "SysFreeString")) {
        real(text);
    }
}

UINT WINAPI FirstSysStringByteLen(BSTR text) {
    const auto real = BindOnFirstCall(ImportedSysStringByteLen, kLibrary, "SysStringByteLen");
    // 0 is also the length of a null BSTR, so without the library a string reads as empty.
    return real ? real(text) : 0;
}

void WINAPI FirstVariantInit(VARIANTARG* value) {
    if (const auto real = BindOnFirstCall(ImportedVariantInit, kLibrary, "VariantInit")) {
        real(value);
    } else if (value) {
        // VariantInit cannot report a failure, so its work is done here: with VT_EMPTY the variant
        // holds no value, and whoever reads the type will not take the uninitialised rest for one.
        value->vt = VT_EMPTY;
    }
}

}  // namespace
