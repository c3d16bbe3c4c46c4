#pragma once
// The match for the text now in the term box, made ahead in the dialog's idle time once the walk
// (or the kept walk) is ready, a part of the list a slice: a click on a tree that has not changed
// since then takes it instead of matching the list again. A change of the text starts it anew; a
// change of the list makes it useless (the click matches as before).
// Uses no process-wide variable: the list is given; keeps the match made so far and its text.
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// One slice of the match for the term box's text over list, which must stay as it is until the
// match is taken or forgotten; false when there is nothing left to do for that text.
bool AdvanceMatchAhead(HWND dialog, const PathStore& list);
// The list is no longer the one matched: what was made is dropped.
void ForgetMatchAhead();
// Moves the whole match for term into matches, when one was made over the list as it still is;
// false (matches untouched) otherwise. Forgets it either way.
bool TakeMatchAhead(const std::string& term, PathStore& matches);
