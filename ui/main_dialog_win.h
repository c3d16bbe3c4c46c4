#pragma once
// The main dialog: its controls and how it is built.
#include "ui/client_size.h"
#include "ui/control_ids.h"

#include <windows.h>

extern const char kDialogTitle[];

// Creates the hidden dialog with its controls; the handle is also kept in MainDialog.
HWND BuildMainDialog();

// Lays the dialog out again for another DPI (WM_DPICHANGED): the window at the suggested place
// with the layout's client area, every control, the dialog font, the icons and the picture. The
// controls are moved, not made again: they keep their texts, items, selection and focus.
void RescaleMainDialog(HWND dialog, int dpi, const RECT& suggested);

// The message handler of the main dialog.
INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
