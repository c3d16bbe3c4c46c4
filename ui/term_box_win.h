#pragma once
// The term box: the folder's remembered terms, and the Delete key that forgets one.
#include <windows.h>

#include <string>
#include <vector>

extern std::vector<std::string> TermBoxItems;
extern HWND TermBoxEdit;
extern HWND TermDropList;
extern WNDPROC SavedEditProc;

// Creates the term box filled with the remembered terms of SearchRoot and gives it the focus.
void FillTermBox(HWND dialog);

// WM_CTLCOLORLISTBOX: the first time the list is drawn with the focus in the edit field, the
// edit field gets TermEditProc.
void HookTermEditOnListDraw(HWND list);
// WM_DESTROY: the edit field gets its own procedure back.
void RestoreTermEdit();

LRESULT CALLBACK TermEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
