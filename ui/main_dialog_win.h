#pragma once
// The main dialog: its controls and how it is built.
#include "ui/client_size.h"

#include <windows.h>

constexpr int IdSearch = 1;  // the dialog manager's IDOK: Enter
constexpr int IdExit = 2;    // IDCANCEL: Esc
constexpr int IdCanvas = 88;
constexpr int IdTermBox = 99;
constexpr int IdFoundLabel = 100;
constexpr int IdCountLabel = 101;
constexpr int IdHelpLink = 102;
constexpr int IdFolderLabel = 103;

extern const char kDialogTitle[];

// Creates the hidden dialog with its controls; the handle is also kept in MainDialog.
HWND BuildMainDialog();

// The message handler of the main dialog.
INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
