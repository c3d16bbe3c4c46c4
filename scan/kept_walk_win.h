#pragma once
// The walks kept between runs, in files of their own: one file per folder in a folder of the
// program's in the user's local application-data folder, the records sealed by the cipher library.
// Several copies of the program may read and write them at once: a write goes to a temporary file
// of its own that takes the kept file's place whole, and a reader goes on reading the file it opened.
// Uses no process-wide variable: the walk and its list are given.
#include "scan/kept_walk.h"
#include "scan/path_store.h"
#include "scan/walk_state.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// "plomak\" in the local application-data folder, ending in a backslash.
std::string KeptWalksFolder();

// What a walk of folder (ending in a backslash) is kept for: the folder and where it leads now.
// False when the system cannot tell where it leads.
bool KeptOriginOf(const std::string& folder, KeptWalkOrigin& origin);

// How a write went, for those who measure it.
struct KeptWriteResult {
    bool written = false;
    uint64_t bytes = 0;
};

// Keeps the state of a finished walk of origin.folder in keptFolder (made when missing): the
// records go to a temporary file there, reach the disk, and the whole file then takes the kept
// file's place; nothing is left behind on failure (a full disk, a folder that cannot be written, a
// state no walk leaves, a walk larger than the limit of all kept walks together). Afterwards the
// files beyond the limits go, the oldest first, and temporary files that no write holds any more.
KeptWriteResult WriteKeptWalk(const std::string& keptFolder, const KeptWalkOrigin& origin, const PathStore& entries,
                              const std::vector<WalkedFolder>& folders);

// Marks the folder's kept walk as used now, so that it stays among the walks kept longest.
void TouchKeptWalk(const std::string& keptFolder, const std::string& folder);

// The read of a folder's kept walk, one record a call.
class KeptWalkFile {
public:
    // Opens the folder's kept walk in keptFolder, unless there is none to read: missing, of another
    // format version, larger than any kept walk, or for a folder whose place cannot be told.
    KeptWalkFile(const std::string& keptFolder, const std::string& folder);
    ~KeptWalkFile();
    KeptWalkFile(const KeptWalkFile&) = delete;
    KeptWalkFile& operator=(const KeptWalkFile&) = delete;

    enum class Progress {
        Reading,  // more records to read
        Read,     // every record read and checked: Entries and Folders are the kept walk
        Ignored,  // none, or not one to trust: the walk runs as without it
    };
    // Reads, opens and takes the next record.
    Progress Advance();
    Progress State() const { return progress_; }

    PathStore& Entries() { return entries_; }
    std::vector<WalkedFolder>& Folders() { return folders_; }

private:
    void Ignore();

    struct Open;
    std::unique_ptr<Open> open_;
    PathStore entries_;
    std::vector<WalkedFolder> folders_;
    Progress progress_ = Progress::Ignored;
};
