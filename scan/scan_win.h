#pragma once
// The listing of a folder tree and the selection of the files whose names hold the term. The scan
// knows no window: whoever runs it handles messages and decides about stopping in its hook.
#include "scan/path_store.h"

#include <functional>
#include <string>

// Paths of the files found, relative to the folder scanned, in listing order.
extern PathStore ScanList;
// The ScanList entries whose name part holds the term, in ScanList order.
extern PathStore MatchList;

inline int ScanCount() { return static_cast<int>(ScanList.size()); }
inline int MatchCount() { return static_cast<int>(MatchList.size()); }

// How many files the scan lists between two calls of its hook.
constexpr int ScanHookInterval = 200;

// Called whenever ScanList holds a multiple of ScanHookInterval files (none included), before the
// next file is added; the scan ends when it answers true.
using ScanHook = std::function<bool()>;

// Appends every file below folder (which ends in a backslash) to ScanList, relative to folder,
// depth first in the system's listing order, calling the hook every ScanHookInterval files.
void ScanFolder(const std::string& folder, const ScanHook& hook);

// Replaces MatchList with the ScanList entries whose name part holds the term, case ignored.
void FilterByTerm(std::string term);
