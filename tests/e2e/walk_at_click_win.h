#pragma once
// What a search at the click must show: a walk of the tree as it is now, matched against the term,
// as the playlist and the count label give it.
#include "playlist/playlist_text.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"

#include <string>

namespace e2e {

struct WalkNow {
    std::string playlist;
    std::string count;
};

inline WalkNow WalkAtTheClick(const std::string& root, const std::string& term) {
    ScanFolder(root, ScanList, [] { return false; });
    FilterByTerm(term);
    return {PlaylistText(root, MatchList), std::to_string(MatchCount()) + " / " + std::to_string(ScanCount())};
}

}  // namespace e2e
