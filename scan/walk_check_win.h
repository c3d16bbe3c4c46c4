#pragma once
// The look at the folders a walk listed, at a search: what the system tells of each now, and by
// MustListAgain whether it must be listed again. Lists nothing and changes nothing of the walk.
// Uses no process-wide variable.
#include "scan/scan_hook.h"
#include "scan/walk_state.h"

#include <cstddef>
#include <string>
#include <vector>

// What a look at the folders found.
enum class Freshness {
    Fresh,      // no folder changed: the list is the tree as it is
    Changed,    // some folders changed or are gone: the update lists those again
    WalkAgain,  // a folder's facts could not be read
    Stopped,    // the check's hook stopped it: the list is as it was, and the update leaves it so
};

// Whether the update has anything to do after a check that answered this.
inline bool MustUpdate(Freshness freshness) {
    return freshness == Freshness::Changed || freshness == Freshness::WalkAgain;
}

// What a look at the folders found, folder by folder (in the walk's order) for the update.
struct FolderCheck {
    Freshness freshness = Freshness::WalkAgain;
    std::vector<char> changed;       // for Changed: whether each folder must be listed again
    std::vector<FolderFacts> now;    // for Changed: what the system told of each folder looked at
};

// Looks at the first count folders (wideRoot is the walk's root as the system takes it as
// written; folders as the walk recorded them), calling the hook as CheckHookInterval says. A stop
// answers Stopped; no folder listed, or one whose facts cannot be read, WalkAgain.
FolderCheck CheckFolders(const std::wstring& wideRoot, const std::vector<WalkedFolder>& folders, size_t count,
                         const ScanHook& hook);
