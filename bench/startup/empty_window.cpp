// The baseline of the start-up benchmark: the least a Win32 program does to show a window.
#include <windows.h>

namespace {
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // Ends the loop in WinMain; without it the process would outlive its window.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "EmptyWindow";
    // The class takes a system colour as its index plus one, which keeps index 0 apart from a null
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&windowClass);
    // WS_VISIBLE shows the window during creation, so no ShowWindow call is needed.
    CreateWindowExA(0, "EmptyWindow", "empty", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 280, 120, nullptr, nullptr,
                    instance, nullptr);
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT but -1 on an error, which a plain truth test would take for
    // a message.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
