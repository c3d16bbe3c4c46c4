#pragma once
// Process-wide state that more than one subsystem reads, and the program's title.
#include <string>

// The title of the program's windows: the main dialog's and the usage box's.
#define PLOMAK_TITLE "plomak (quellaby)"

// The folder under search, ending in exactly one backslash. Start-up sets it from the argument;
// a scan renormalises it when it starts.
extern std::string SearchRoot;
