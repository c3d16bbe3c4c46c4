#pragma once
// The walk of FullSearchRoot into ScanList between the dialog's start and the click: started when
// the dialog is ready, advanced in the loop's idle time, then held by the search, which finishes it
// or brings it up to date. Reads FullSearchRoot; reads and writes SearchRoot and ScanList.
#include "scan/folder_walk_win.h"
#include "ui/dialog_host_win.h"

#include <cstddef>
#include <string>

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
    // Once the match made ahead for a text is whole, that text is written into the file named by
    // matchAheadMark (none: nothing is written).
    std::string matchAheadMark;
};
extern SearchFlowTestSettings SearchFlowTesting;

// The flow's work in the dialog's idle time, which RunMainDialog is given: a step is a slice of
// the first of its jobs that has work (the read of the kept walk, the idle walk, the match made
// ahead).
class SearchIdleWork final : public IdleWork {
public:
    bool IdleStep() override;
};
extern SearchIdleWork FlowIdleWork;

// Starts the walk of FullSearchRoot (SearchRoot renormalised first) into ScanList, which
// FlowIdleWork then advances in the dialog's idle time, whenever no message is waiting.
void StartIdleWalk();
// The dialog is ending: a walk that a search is not inside is closed now; one it is inside stops
// at its next hook and the search closes it.
void EndIdleWalk();

// The search takes the walk of FullSearchRoot: the idle walk (the kept walk read whole first, when
// its read is still going on), or a new one when there is none, it is of another folder or it was
// stopped. While it is held, the idle time leaves it alone and the end
// of the dialog only asks it to stop.
FolderWalk& HoldWalk();
// The held walk is to change: it is no longer the kept walk as it was read, nor what was matched
// ahead.
void MarkHeldWalkChanged();
// The search is done with the walk it held: the walk is closed.
void ReleaseWalk();
