#pragma once
// The listing of a folder tree and the selection of the files whose names hold the term. The scan
// knows no window: whoever runs it handles messages and decides about stopping in its hook.
#include "scan/path_store.h"
#include "scan/walk_state.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Paths of the files found, relative to the folder scanned, in listing order.
extern PathStore ScanList;
// The ScanList entries whose name part holds the term, in ScanList order.
extern PathStore MatchList;

inline int ScanCount() { return static_cast<int>(ScanList.size()); }
inline int MatchCount() { return static_cast<int>(MatchList.size()); }

// How many files the scan lists between two calls of its hook.
constexpr int ScanHookInterval = 200;

// Called whenever the list holds a multiple of ScanHookInterval files (none included), before the
// next file is added; the walk ends when it answers true.
using ScanHook = std::function<bool()>;

// What a look at the folders' times found, after a walk that ran to its end.
enum class Freshness {
    Fresh,      // no folder changed: the list is the tree as it is
    Changed,    // some folders changed or are gone: Update lists those again
    WalkAgain,  // the volume keeps no folder times, or a time could not be read
};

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
    // The files found and the folders listed so far.
    const WalkState& State() const;
    // The volume changes a folder's time when its entries change: a check can tell what changed.
    bool TimesKept() const;

    // After a walk that ran to its end: reads every folder's time again and compares.
    Freshness Check();
    // After Check: makes the list the tree as it is now. Changed: every changed or vanished folder
    // is listed again and the rest kept; WalkAgain: the whole tree. The hook as in Advance, at the
    // files listed; answers how many folders were listed.
    size_t Update(const ScanHook& hook);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Replaces list with every file below folder (which ends in a backslash), relative to folder,
// in one whole walk, calling the hook every ScanHookInterval files.
void ScanFolder(const std::string& folder, PathStore& list, const ScanHook& hook);

// Replaces MatchList with the ScanList entries whose name part holds the term, case ignored.
void FilterByTerm(std::string term);
