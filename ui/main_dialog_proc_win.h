#pragma once
// The message handler of the main dialog, which RunMainDialog is given: the start 50 ms after the
// loop runs (the history read, the term box, the idle walk), the commands, the colours and the
// DPI changing, and the end. Writes StopRequested at the end of the dialog.
#include <windows.h>

INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
