#pragma once
// The walk of a folder tree into a list of the files below it, resumable after any entry, and its
// update: which folders changed since they were listed, and the list made the tree as it is now.
// The walk knows no window: whoever runs it handles messages and decides about stopping in its hook.
// Uses no process-wide variable: the walk fills the list it is given.
#include "scan/path_store.h"
#include "scan/walk_state.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// How many files the scan lists between two calls of its hook.
constexpr int ScanHookInterval = 200;
// How many folders the check looks at between two calls of its hook.
constexpr int CheckHookInterval = 50;

// Called whenever the list holds a multiple of ScanHookInterval files (none included), before the
// next file is added; the walk ends when it answers true. The check calls it as CheckHookInterval
// says and ends likewise.
using ScanHook = std::function<bool()>;

// What a look at the folders found.
enum class Freshness {
    Fresh,      // no folder changed: the list is the tree as it is
    Changed,    // some folders changed or are gone: Update lists those again
    WalkAgain,  // a folder's facts could not be read
    Stopped,    // the check's hook stopped it: the list is as it was, and Update leaves it so
};

// Whether Update has anything to do after a check that answered this.
inline bool MustUpdate(Freshness freshness) {
    return freshness == Freshness::Changed || freshness == Freshness::WalkAgain;
}

// A walk of a folder tree that can stop after any entry and go on later from there: depth first,
// each folder's entries in the system's listing order, a subfolder's files where the subfolder
// stands in its parent's listing. The folders being listed stay open between calls; destroying
// the walk closes them.
class FolderWalk {
public:
    // A walk of folder (ending in a backslash) that will fill list, which it empties now.
    FolderWalk(const std::string& folder, PathStore& list);
    // A walk of folder that has ended with list and folders as they are given (a walk kept from an
    // earlier run): Check and Update work on it as on one that ran to its end here.
    FolderWalk(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    const std::string& Folder() const;

    // Handles up to steps more entries (0: no limit), calling the hook, when there is one, as
    // ScanHookInterval says; answers whether the walk has ended (run to its end, or stopped).
    bool Advance(size_t steps, const ScanHook& hook = {});
    bool Ended() const;
    bool Stopped() const;  // by its hook
    // How many folders the walk has entered so far (their listings started), in the order entered.
    size_t FoldersEntered() const;
    // The files found and the folders listed so far.
    const WalkState& State() const;

    // After a walk that ran to its end: looks at the first folders entered (all of them unless
    // told; a walk finished after a search came looks at those entered before it) and tells, by
    // MustListAgain, whether any must be listed again. The hook as CheckHookInterval says; a stop
    // leaves the list as it is and answers Stopped (and Stopped() is then true).
    Freshness Check(size_t folders = static_cast<size_t>(-1), const ScanHook& hook = {});
    // After Check: makes the list the tree as it is now. Changed: every folder to be listed again
    // is, and the rest left as they were; WalkAgain: the whole tree; Fresh or Stopped: nothing. The hook as in Advance, at the files
    // listed; answers how many folders were listed.
    size_t Update(const ScanHook& hook);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Replaces list with every file below folder (which ends in a backslash), relative to folder,
// in one whole walk, calling the hook every ScanHookInterval files.
void ScanFolder(const std::string& folder, PathStore& list, const ScanHook& hook);
