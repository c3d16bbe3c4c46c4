/*
 * Each function here looks up its newer user32 export on its first call and keeps the pointer in a
 * local static. A null result is kept too, so the older call, or no call at all, then serves for
 * the whole run.
 */
#include "ui/dpi_win.h"

#include "ui/scale.h"

namespace {

template <typename Function>
Function User32Function(const char* name) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    // GetModuleHandleA adds no reference, so there is nothing to free. The step through void*
    // avoids compiler warnings about casting between unlike function types.
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

int WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        // A result of 0 means the handle is no valid window; the screen's value is used then.
        if (const UINT dpi = getDpiForWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    int dpi = 0;
    if (HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // Without a screen DC, dpi is still 0 here.
    return UsableDpi(dpi);
}

int SystemMetricAtDpi(int index, int dpi) {
    using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, static_cast<UINT>(UsableDpi(dpi))) : GetSystemMetrics(index);
}

void LeaveDpiChangesToProgram(HWND dialog) {
    // DDC_DISABLE_ALL in the mask and the values: no resizing, no relayout, no new fonts.
    constexpr int disableAll = 0x0001;
    using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehaviour = User32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
    if (setBehaviour && dialog) {
        setBehaviour(dialog, disableAll, disableAll);
    }
}
