#pragma once
// The main dialog: its controls and how it is built.
// Uses: MainDialog (set through CreateHostDialog by BuildMainDialog, read by RescaleMainDialog),
// MainDialogDpi (written by both) and SearchRoot (read for the folder label).
#include "ui/client_size.h"
#include "ui/control_table.h"
#include "ui/palette.h"

#include <windows.h>

#include <string>
#include <vector>

extern const char kDialogTitle[];

// Creates the hidden dialog with the controls of the table but the term box; the handle is also
// kept in MainDialog.
HWND BuildMainDialog();

// Creates the control of the table with that id, at its place at MainDialogDpi, with the text
// given or, when that is empty, its caption; a combo box gets the items.
void AddTableControl(int id, const std::string& text = {}, const std::vector<std::string>& items = {});

// Lays the dialog out again for another DPI (WM_DPICHANGED): the window at the suggested place
// with the layout's client area, every control, the dialog font, the icons and the picture. The
// controls are moved, not made again: they keep their texts, items, selection and focus.
void RescaleMainDialog(HWND dialog, int dpi, const RECT& suggested);

// Makes palette the dialog's (a change of the system's colours or high contrast): the link's and
// the count's colours, and, when it differs from the one before, the picture drawn again and the
// dialog repainted. With no dialog, only the palette is taken.
void UsePalette(HWND dialog, const Palette& palette);
