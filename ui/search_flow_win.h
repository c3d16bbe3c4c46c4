#pragma once
// The Search command, from the click to the end of the dialog: the walk held and finished or
// brought up to date with the dialog in its scanning state (its Cancel included), the counts, the
// pause, the playlist and the history.
// Reads and writes SearchRoot, ScanList, MatchList and StopRequested, reads FullSearchRoot (the
// walk's and the playlist's folder), and the history through RememberTerm.
#include <windows.h>

enum class SearchOutcome {
    Scanned,      // ScanList holds the tree (or what was found up to a Cancel)
    CancelAsked,  // this command was the Cancel of a running scan
    DialogEnded,  // the dialog ended meanwhile
};

// Makes ScanList the files below FullSearchRoot (SearchRoot renormalised first) as they are now: the walk that
// has run in the idle time when no folder has changed since; else, with the dialog in its scanning
// state, that walk goes on, or the folders that changed are listed again (the whole tree where
// the volume keeps no folder times). While a scan runs, the same command is the Cancel command and
// only asks the scan to stop. A command is told apart by the button's caption: "&Cancel" while a
// scan runs.
SearchOutcome RunSearch(HWND dialog);

// The whole Search command: RunSearch, then the counts, the pause, the playlist, the player and
// the term remembered, and the end of the dialog.
void SearchFlow(HWND dialog);
