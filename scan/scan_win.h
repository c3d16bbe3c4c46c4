#pragma once
// The files found and the files matched: the lists a search fills, and the selection of the files
// whose names hold the term.
// Uses: FilterByTerm reads ScanList and writes MatchList.
#include "scan/path_store.h"

#include <string>

// Paths of the files found, relative to the folder scanned, in listing order.
extern PathStore ScanList;
// The ScanList entries whose name part holds the term, in ScanList order.
extern PathStore MatchList;

inline int ScanCount() { return static_cast<int>(ScanList.size()); }
inline int MatchCount() { return static_cast<int>(MatchList.size()); }

// Replaces MatchList with the ScanList entries whose name part holds the term, case ignored.
void FilterByTerm(std::string term);
