#pragma once
// The Search command, from the click to the end of the dialog: the scan with the dialog in its
// scanning state (its Cancel included), the counts, the pause, the playlist and the history.
// Reads and writes SearchRoot, ScanList, MatchList and StopRequested, and the history through
// RememberTerm; reads MainDialogDpi.
#include "ui/dialog_host_win.h"

#include <windows.h>

#include <cstddef>
#include <string>

// Ends a running scan at its next hook. Set by Cancel and by the end of the dialog.
extern bool StopRequested;

// The scan's hook during a search: handles one waiting message without ever sleeping, and answers
// whether the scan is to stop.
bool PumpDuringScan();

// What tests may set (the test build of the program takes the pause from its environment).
struct SearchFlowTestSettings {
    // The idle walk stops once it has entered this many folders (0: never; more than the tree
    // has: at its end) and waits there for the search, which goes on with it; once it waits, it
    // creates the file named by pauseMark.
    size_t walkPauseFolders = 0;
    std::string walkPauseMark;
    // A look at the folders at the click that lasts longer than this shows the scanning state and
    // handles messages from then on; a shorter one handles none.
    unsigned quietCheckMs = 100;
};
extern SearchFlowTestSettings SearchFlowTesting;

// The flow's work in the dialog's idle time, which RunMainDialog is given: a step is a slice of
// the first of its jobs that has work (the idle walk).
class SearchIdleWork final : public IdleWork {
public:
    bool IdleStep() override;
};
extern SearchIdleWork FlowIdleWork;

// Starts the walk of SearchRoot (renormalised first) into ScanList, which FlowIdleWork then
// advances in the dialog's idle time, whenever no message is waiting.
void StartIdleWalk();
// The dialog is ending: a walk that a search is not inside is closed now; one it is inside stops
// at its next hook and the search closes it.
void EndIdleWalk();

enum class SearchOutcome {
    Scanned,      // ScanList holds the tree (or what was found up to a Cancel)
    CancelAsked,  // this command was the Cancel of a running scan
    DialogEnded,  // the dialog ended meanwhile
};

// Makes ScanList the files below SearchRoot (renormalised first) as they are now: the walk that
// has run in the idle time when no folder has changed since; else, with the dialog in its scanning
// state, that walk goes on, or the folders that changed are listed again (the whole tree where
// the volume keeps no folder times). While a scan runs, the same command is the Cancel command and
// only asks the scan to stop. A command is told apart by the button's caption: "&Cancel" while a
// scan runs.
SearchOutcome RunSearch(HWND dialog);

// The whole Search command: RunSearch, then the counts, the pause, the playlist, the player and
// the term remembered, and the end of the dialog.
void SearchFlow(HWND dialog);

// The count's font made again at MainDialogDpi, once a search has given the count label one.
void RescaleCountFont(HWND dialog);
