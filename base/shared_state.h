#pragma once
// Process-wide state that more than one subsystem reads, and the program's title.
#include <string>

// The title of the program's windows: the main dialog's and the usage box's.
#define PLOMAK_TITLE "plomak (quellaby)"

// The folder under search as it was given, ending in exactly one backslash: what the dialog shows
// and the history keeps. Start-up sets it from the argument; a scan renormalises it when it starts.
extern std::string SearchRoot;
// SearchRoot made absolute once at start, as the system makes it (FullFolderPath,
// base/system_win.h): the folder the walk lists and the playlist names.
extern std::string FullSearchRoot;
