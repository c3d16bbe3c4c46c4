#pragma once
// What a walk of a folder tree keeps, in one place: the files it found and, for every folder it
// listed, where that folder's files stand among them and what the folder was when it was listed,
// so that a later look at the folders tells which changed since.
// Uses no process-wide variable.
#include "scan/path_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the system tells of a folder at one moment. Times are in 100-ns units since 1601.
struct FolderFacts {
    uint64_t lastWrite = 0;   // moves when an entry is created, deleted or renamed in it
    uint64_t changeTime = 0;  // moves when any of its metadata changes: a time set, a rename, a replacement
    uint64_t volume = 0;      // the serial number of the volume it is on
    uint64_t fileId = 0;      // its index on that volume
    uint32_t attributes = 0;
    bool operator==(const FolderFacts&) const = default;
};

struct WalkedFolder {
    std::string path;   // relative to the walk's root, ending in a backslash; empty for the root
    int parent = -1;    // index in WalkState::folders; -1 for the root
    // As its parent's listing reported it before it was listed; for the root and for a folder
    // reached through a link or junction, as the folder opened with links followed told it.
    FolderFacts facts;
    uint64_t listedAt = 0;   // the system time its listing started, in the same units
    bool viaLink = false;    // a link or junction, or a folder below one
    bool link = false;       // itself a link or junction: its facts are its target's
    bool listable = false;   // its listing could be opened
    bool timesKept = false;  // its volume moves a folder's last-write time when its entries change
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
