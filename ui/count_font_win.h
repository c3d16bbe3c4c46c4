#pragma once
// The count label's own font: 14 points in the system's default face at the dialog's DPI, given
// when the count shows and made again when the DPI changes. Reads MainDialogDpi.
#include <windows.h>

// Gives the count label a font made at MainDialogDpi; the one it had before is destroyed.
void GiveCountFont(HWND dialog);

// The count's font made again at MainDialogDpi, once a search has given the count label one.
void RescaleCountFont(HWND dialog);
