#pragma once
// The one scale of the dialog: every size in the code is a number of pixels at 96 dots per inch,
// and at another DPI it becomes value × DPI / 96, rounded as drawing coordinates are; the face
// the text is drawn in is the one that stays sharp at that scale.
// Uses no process-wide variable.

// Nearest integer, ties to the even neighbour (12.5 -> 12, -0.5 -> 0), whatever the FPU mode.
int RoundHalfEven(double value);

constexpr int BaseDpi = 96;

// A DPI the system cannot have (0 or less) counts as 96.
constexpr int UsableDpi(int dpi) { return dpi > 0 ? dpi : BaseDpi; }

// value × dpi / 96 before rounding, for coordinates that are rounded later or not at all.
double ScaledValue(double valueAt96, int dpi);

// value × dpi / 96, rounded to the nearest integer, ties to even.
int ScaleToDpi(double valueAt96, int dpi);

// The face of the dialog's text and of the picture's: at 96 DPI the raster face the dialog has
// always shown; at any other the system's scalable dialog face, since the raster face exists in
// a few sizes only and GDI makes the others by stretching its bitmaps.
const char* DialogFaceAtDpi(int dpi);
