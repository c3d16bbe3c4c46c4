#pragma once
// The picture drawn with GDI into the surface of the main dialog's canvas, from the numbers of
// decoration.h in the colours of the dialog's palette. Reads MainDialog.

// Draws the picture into the surface of the main dialog's canvas, at the surface's DPI, each stroke
// shown as it is drawn when the canvas is on screen. Every call draws the same picture: the colour
// sequence starts afresh and is never seeded.
void DrawDecoration();

// The same into a surface made afresh while the dialog is shown, painted once at the end rather
// than after every stroke.
void RedrawDecoration();
