#pragma once
// Process-wide state that more than one subsystem reads.
#include <string>

// The folder under search, ending in exactly one backslash. Start-up sets it from the argument;
// a scan renormalises it when it starts.
extern std::string SearchRoot;
