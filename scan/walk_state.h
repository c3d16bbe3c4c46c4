#pragma once
// What a walk of a folder tree keeps, in one place: the files it found and, for every folder it
// listed, where that folder's files stand among them and the folder's last-write time, so that a
// later look at the times tells which folders changed since.
#include "scan/path_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WalkedFolder {
    std::string path;   // relative to the walk's root, ending in a backslash; empty for the root
    int parent = -1;    // index in WalkState::folders; -1 for the root
    uint64_t lastWrite = 0;   // 100-ns units, as its parent's listing reported it before it was listed
    uint32_t attributes = 0;  // likewise
    bool viaLink = false;     // a link or junction, or a folder below one
    // An unchanged time shows unchanged contents. False for a folder reached through a link (whose
    // target may be a volume that keeps no folder times), one that could not be listed (it may be
    // readable now), and one whose time was too close to its listing (it may have changed again
    // within the same tick of the file system's clock).
    bool trusted = false;
    size_t begin = 0;  // the files of the folder and of its subfolders: entries [begin, end)
    size_t end = 0;
};

struct WalkState {
    explicit WalkState(PathStore& list) : entries(list) {}
    PathStore& entries;  // the files found, relative to the root, in walk order
    // Every folder listed, in the order entered: a folder before its subfolders, siblings in their
    // parent's listing order, so that a folder's subfolders split its range in that order.
    std::vector<WalkedFolder> folders;
};
