#pragma once
// The search's listing of the folder tree and the selection of the files whose names hold the term.
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// Paths of the files found, relative to SearchRoot, in listing order; ScanCount of them.
extern PathStore ScanList;
extern int ScanCount;
// Ends a running scan at its next check, which comes every ScanGrowthStep files.
extern bool StopRequested;
// The ScanList entries whose name part holds the term, in ScanList order.
extern PathStore MatchList;
extern int MatchCount;

constexpr int ScanGrowthStep = 200;

// The Search command: scans SearchRoot with the dialog in its scanning state; while a scan runs,
// the same command is the Cancel command and only asks the scan to stop.
void RunSearch(HWND dialog);

// Appends every file below folder (which ends in a backslash) to ScanList, depth first in the
// system's listing order, handling one waiting message and testing StopRequested every
// ScanGrowthStep files.
void ScanFolder(const std::string& folder);

// Replaces MatchList with the ScanList entries whose name part holds the term, case ignored.
void FilterByTerm(std::string term);
