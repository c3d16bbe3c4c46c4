#pragma once
// The palette the main dialog draws with, taken from the system and given to the picture and the
// labels.
// Uses no process-wide variable; keeps the palette in use and whether the count showed a match.
#include "ui/palette.h"

#include <windows.h>

// The palette the dialog draws with now; today's colours until the dialog takes the system's.
const Palette& DialogPalette();

// The palette of the system as it is: its high-contrast flag and its colours.
Palette SystemPalette();

// The system's palette becomes the dialog's, before the dialog's picture is first drawn: the
// link's colour is set, and the count shows none yet.
void TakeSystemPalette();

// Makes palette the dialog's, with the link's and the count's colours; whether it differs from the
// one before (the picture is then to be drawn again: UsePalette).
bool SetDialogPalette(const Palette& palette);

// The count is shown: found or not, in the palette's colour for it (now and after any change).
void ShowCountColour(bool found);
