#pragma once
// The display's dots per inch as the system gives them to this program. The functions that know
// a window's own DPI came with Windows 10; they are looked up at run time, so that the program
// still starts on Windows 7 and 8.1, which give the system's one DPI.
// Uses no process-wide variable.
#include <windows.h>

// GetDpiForWindow, else the screen's LOGPIXELSY; never less than 1.
int WindowDpi(HWND window);

// GetSystemMetricsForDpi, else GetSystemMetrics (whose sizes are those of the system's DPI).
int SystemMetricAtDpi(int index, int dpi);

// On Windows 10 the dialog manager rescales a dialog made from a template by itself when the DPI
// changes, each control from its dialog units; this dialog is laid out in pixels and does that
// itself, so the dialog manager is told to leave it alone.
void LeaveDpiChangesToProgram(HWND dialog);
