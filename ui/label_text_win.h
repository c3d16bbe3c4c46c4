#pragma once
// The texts of the labels that lie on the picture (the found label and the count; the folder label
// has its text from its creation). They draw their text with no background of their own, so what
// shows them again paints the picture behind them first: a new text never lands on the pixels of
// the one before.
#include <windows.h>

#include <string>

// Gives the label its text and shows it at once, on the picture as it is behind the label.
void SetLabelText(HWND label, const std::string& text);

// Paints now the part of the picture behind the label, then the label on it.
void RepaintLabel(HWND label);
