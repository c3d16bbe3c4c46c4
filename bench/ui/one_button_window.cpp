// A baseline of the idle benchmark: a window with one themed button and nothing else, through
// the same common controls (version 6, by its manifest) as the dialog's buttons. With the pointer
// on the button it costs what the system's hover tracking of a themed button costs.
#include <windows.h>
#include <commctrl.h>

namespace {
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "OneButtonWindow";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "OneButtonWindow", "one button", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                  280, 120, nullptr, nullptr, instance, nullptr);
    // The dialog's Search: 80 x 22, id 1.
    CreateWindowExA(0, "BUTTON", "&Search", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 94, 40, 80, 22, window,
                    reinterpret_cast<HMENU>(1), instance, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
