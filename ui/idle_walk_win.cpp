#include "ui/idle_walk_win.h"

#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "scan/scan_win.h"
#include "ui/match_ahead_win.h"
#include "ui/walk_keeping_win.h"

#include <memory>

SearchFlowTestSettings SearchFlowTesting;
SearchIdleWork FlowIdleWork;

namespace {

// The walk of FullSearchRoot that fills ScanList: started when the dialog is ready and advanced in the
// loop's idle time, then finished, or brought up to date, by the search.
std::unique_ptr<FolderWalk> Walk;
// While true, the search is inside the walk (its hook pumps): ending the dialog then only asks it to
// stop, and the search closes it.
bool SearchHoldsWalk = false;
// The walk is the kept walk as it was read: nothing has been listed since.
bool WalkIsKeptAsRead = false;

// An idle slice: short enough that a key press waits for at most this long and one listing call.
constexpr double kIdleSliceSeconds = 0.002;
// Entries handled between two looks at the clock.
constexpr size_t kIdleStepsPerLook = 32;

void EndWalk() { SetWalkAside(std::move(Walk), WalkIsKeptAsRead); }

// The walk up to the tests' pause, one entry at a time, and no further: false once it waits there.
bool AdvanceWalkToThePause() {
    if (Walk->FoldersEntered() >= SearchFlowTesting.walkPauseFolders) {
        return false;
    }
    while (Walk->FoldersEntered() < SearchFlowTesting.walkPauseFolders && !Walk->Advance(1)) {
    }
    UniqueFile mark(CreateFileA(SearchFlowTesting.walkPauseMark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return true;
}

// A slice of the walk; false when there is no walk to advance (none, finished, or the search's).
bool AdvanceWalkWhileIdle() {
    if (!Walk || SearchHoldsWalk || Walk->Ended()) {
        return false;
    }
    if (SearchFlowTesting.walkPauseFolders != 0) {
        return AdvanceWalkToThePause();
    }
    const double end = SecondsNow() + kIdleSliceSeconds;
    while (!Walk->Advance(kIdleStepsPerLook)) {
        if (SecondsNow() >= end) {
            return true;
        }
    }
    return true;
}

// The walk read from the kept one when it was read whole and sound; else a walk from the start,
// which the idle time then advances.
void TakeReadWalk() {
    ForgetMatchAhead();
    Walk = TakeKeptWalk(FullSearchRoot, ScanList);
    WalkIsKeptAsRead = Walk != nullptr;
    if (!Walk) {
        Walk = std::make_unique<FolderWalk>(FullSearchRoot, ScanList);
    }
}

// One record of the kept walk a slice: short enough to read, open and take that a key press waits
// little longer than for a slice of the walk. False when no read is going on.
bool ReadKeptWalkWhileIdle() {
    if (!KeptWalkReading()) {
        return false;
    }
    if (!AdvanceKeptWalkRead()) {
        TakeReadWalk();
    }
    return true;
}

// For the tests: the text of a match made ahead, each time one is whole.
void TellMatchAheadMade() {
    static std::string told;
    const std::string made = MatchAheadMade();
    if (!made.empty() && made != told && ReplaceFileContent(SearchFlowTesting.matchAheadMark, made)) {
        told = made;
    }
}

// Once the walk is ready, the match for the text in the term box; false when it is made (or
// there is none to make).
bool MatchAheadWhileIdle() {
    if (!Walk || SearchHoldsWalk || !Walk->Ended() || Walk->Stopped() || !MainDialog) {
        return false;
    }
    const bool more = AdvanceMatchAhead(MainDialog, ScanList);
    if (!more && !SearchFlowTesting.matchAheadMark.empty()) {
        TellMatchAheadMade();
    }
    return more;
}

}  // namespace

void StartIdleWalk() {
    // A Search given before the term box was there has its own walk already, and is inside it.
    if (Walk) {
        return;
    }
    SearchRoot = FolderWithOneSeparator(SearchRoot);
    if (StartKeptWalkRead(FullSearchRoot)) {
        return;
    }
    Walk = std::make_unique<FolderWalk>(FullSearchRoot, ScanList);
}

bool SearchIdleWork::IdleStep() { return ReadKeptWalkWhileIdle() || AdvanceWalkWhileIdle() || MatchAheadWhileIdle(); }

void EndIdleWalk() {
    if (!SearchHoldsWalk) {
        EndWalk();
    }
}

FolderWalk& HoldWalk() {
    if (KeptWalkReading()) {
        FinishKeptWalkRead();
        TakeReadWalk();
    }
    if (!Walk || Walk->Folder() != FullSearchRoot || Walk->Stopped()) {
        Walk = std::make_unique<FolderWalk>(FullSearchRoot, ScanList);
        WalkIsKeptAsRead = false;
    }
    SearchHoldsWalk = true;
    return *Walk;
}

void MarkHeldWalkChanged() {
    WalkIsKeptAsRead = false;
    ForgetMatchAhead();
}

void ReleaseWalk() {
    SearchHoldsWalk = false;
    EndWalk();
}
