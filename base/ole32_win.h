#pragma once
// COM on the program's thread, initialised at its first use rather than at the start, so that the
// window shows without ole32 loaded; and ole32's functions, loaded on their first call (see
// base/system_library_win.h).
// Keeps whether it initialised COM.

// Initialises COM (a single-threaded apartment) on the calling thread the first time; later calls
// do nothing. Called before anything that needs COM: the set-up for assistive technology, a
// command of the dialog (the search's announcement and its player, the help page).
void UseComOnThisThread();
// Ends what UseComOnThisThread began, if it did.
void EndComOnThisThread();
