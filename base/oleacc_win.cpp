// oleacc's functions, loaded on their first call (see base/system_library_win.h). <oleacc.h>
// declares them without dllimport: the calls come to these functions of the same names.
#include "base/system_library_win.h"

#include <oleacc.h>

namespace {

constexpr wchar_t kLibrary[] = L"oleacc.dll";

decltype(&LresultFromObject) RealLresultFromObject = nullptr;
decltype(&CreateStdAccessibleObject) RealCreateStdAccessibleObject = nullptr;

}  // namespace

LRESULT WINAPI LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object) {
    if (!RealLresultFromObject && !BindOnFirstCall(RealLresultFromObject, kLibrary, "LresultFromObject")) {
        return E_FAIL;
    }
    return RealLresultFromObject(iid, wParam, object);
}

HRESULT WINAPI CreateStdAccessibleObject(HWND window, LONG object, REFIID iid, void** out) {
    if (!RealCreateStdAccessibleObject &&
        !BindOnFirstCall(RealCreateStdAccessibleObject, kLibrary, "CreateStdAccessibleObject")) {
        if (out) {
            *out = nullptr;
        }
        return E_FAIL;
    }
    return RealCreateStdAccessibleObject(window, object, iid, out);
}
