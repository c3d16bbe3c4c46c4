#pragma once
// Reading folders from the file system for the walk: one folder's listing in large blocks, what
// the system tells of one folder now, and whether a volume keeps folder times.
#include "base/handle_win.h"
#include "scan/walk_state.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// The system's time now, in the units of a folder's times (100 ns since 1601).
uint64_t SystemTimeNow();

// One entry of a listing, valid until the listing's next call.
struct ListedEntry {
    std::wstring_view name;
    DWORD attributes = 0;
    uint64_t lastWrite = 0;
    uint64_t changeTime = 0;
    uint64_t fileId = 0;
};

// Bytes of one read of a folder's entries.
constexpr DWORD kListingBlock = 64 * 1024;

// One folder's listing, read from the file system in large blocks (GetFileInformationByHandleEx,
// the documented fast path; FindFirstFileW reads 8 KB at a time under Wine, whatever it is
// asked): the entries FindFirstFileW gives for the pattern "*", in the same order, "." and ".."
// included, each with its change time and file ID (which cost no more to read than the form
// without them). The folder is open for listing only, and others may still rename or delete it.
class Listing {
public:
    // folder ends in a backslash; block holds kListingBlock bytes and stays the listing's own.
    bool Open(const std::wstring& folder, LONGLONG* block);
    // The next entry; false at the end of the listing or on a failure.
    bool Next(ListedEntry& entry);

private:
    bool Read();

    UniqueFile handle_;
    LONGLONG* block_ = nullptr;
    const FILE_ID_BOTH_DIR_INFO* current_ = nullptr;
    bool handed_ = false;
};

// What a look at one folder found.
enum class FolderLook {
    Read,        // its facts are read
    Unlistable,  // it cannot be opened (gone, denied, a link that leads nowhere, offline): listed
                 // again, it gives what it holds now
    Unknown,     // it was opened, but the system could not tell its facts
};

// The times and attributes of the folder now, without opening it (NtQueryFullAttributesFile,
// which GetFileAttributesExW asks too but gives no change time through): a few microseconds where
// an open costs tens under Wine. folder in the "\\?\" form; a link is told as itself, not its
// target. The volume and file ID are left as they are.
FolderLook ReadFolderTimes(const std::wstring& folder, FolderFacts& facts);

// What the system tells of the folder now (links followed), through a handle opened for its
// attributes only: its times and attributes, its file ID, and, when asked, its volume and whether
// that volume keeps folder times (the volume's calls cost far more than the rest under Wine, so
// they are asked only where a folder may be on a volume other than its parent's).
FolderLook LookAtFolder(const std::wstring& folder, FolderFacts& facts, bool* timesKept = nullptr);
