#pragma once
// The term box: the folder's remembered terms, and the Delete key that forgets one.
// Uses: reads SearchRoot and MainDialog; keeps the box's terms and its edit field's subclass.
#include <windows.h>


// Creates the term box filled with the remembered terms of SearchRoot, sets up what assistive
// technology is told of the dialog's controls, and gives the box the focus; its edit field is the
// one the Delete key is watched in.
void FillTermBox(HWND dialog);

// WM_CTLCOLORLISTBOX: the first time the list is drawn with the focus in the edit field, the
// edit field gets TermEditProc.
void HookTermEditOnListDraw(HWND list);
// WM_DESTROY: the edit field gets its own procedure back.
void RestoreTermEdit();

