#include "scan/scan_win.h"

#include "scan/name_match.h"

PathStore ScanList;
PathStore MatchList;

void FilterByTerm(std::string term) {
    MatchList.Clear();
    AppendMatches(ScanList, ScanList.size(), term, MatchList);
    MatchList.TrimTo(MatchList.size());
}
