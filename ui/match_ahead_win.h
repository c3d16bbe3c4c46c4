#pragma once
// The match for the text now in the term box, made ahead in the dialog's idle time once the walk
// (or the kept walk) is ready, a part of the list a slice: a click on a tree that has not changed
// since then takes it instead of matching the list again. A change of the text starts it anew; a
// change of the list makes it useless (the click matches as before). None is made for an empty
// text, which every file matches.
// Uses no process-wide variable: the list is given; keeps the match made so far, its text, and
// whether the term box's text may differ from it.
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// One slice of the match for the term box's text over list, which must stay as it is until the
// match is taken or forgotten; false when there is nothing left to do for that text. The text is
// read only after TermTextChanged (or ForgetMatchAhead), so a slice with nothing to do costs
// nothing.
bool AdvanceMatchAhead(HWND dialog, const PathStore& list);
// The list is no longer the one matched: what was made is dropped.
void ForgetMatchAhead();
// Moves the whole match for term into matches, when one was made over the list as it still is;
// false (matches untouched) otherwise. Forgets it either way.
bool TakeMatchAhead(const std::string& term, PathStore& matches);

// The text whose match over the list last given is whole; empty while none is.
std::string MatchAheadMade();

// The term box's text may have changed: the next slice reads it again.
void TermTextChanged();
// The box and its edit field call TermTextChanged at every change of the text that reaches the
// dialog as no notification: text set by a program (WM_SETTEXT to either, CB_SETCURSEL,
// CB_SELECTSTRING), the edit field's own EN_CHANGE (typed, pasted, cut, deleted), which the box
// passes on only when it did not make the change itself, and the box's own WM_SETTEXT to its edit
// field when an item is chosen from the list.
void WatchTermText(HWND termBox);
