/*
 * Alternates emptying the calling thread's message queue with short sleeps.
 */
#include "tests/support/messages_win.h"

namespace e2e {

void Settle(DWORD ms) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps.
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}

}  // namespace e2e
