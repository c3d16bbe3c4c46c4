#include "ui/main_dialog_win.h"

#include "ui/dialog_host_win.h"

INT_PTR MainDialogProc(HWND /*dialog*/, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) == IdExit) {
        EndMainDialog(0);
    }
    return 0;
}
