#pragma once
// The history's own file rules, shared by the load, the edits and the backup.
#include <optional>
#include <string>
#include <vector>

// The bytes of a history file, or nothing when it cannot be read. No history file of ours comes
// near the size limit; a larger file is not read. With locked, tells whether the file could not be
// opened because another program holds it without sharing (it may be readable a moment later).
std::optional<std::string> ReadHistoryBytes(const std::string& path, bool* locked = nullptr);
// No history file of ours comes near this size.
constexpr long long kHistoryFileSizeLimit = 64LL * 1024 * 1024;

// The numbers of the history files in the folder (its path ends in a backslash), ascending: every
// file named as HistoryFileName names one, whatever numbers are missing between them. Folders of
// such a name are no history file.
std::vector<int> HistoryFileNumbers(const std::string& folder);

// One history file as a folder's listing shows it: a file replaced or changed since shows another
// size or time.
struct HistoryFileStamp {
    int number = 0;
    unsigned long sizeHigh = 0;
    unsigned long sizeLow = 0;
    unsigned long long created = 0;
    unsigned long long written = 0;
    bool operator==(const HistoryFileStamp&) const = default;
};
// The history files of the folder with their stamps, by the rule and in the order of
// HistoryFileNumbers.
std::vector<HistoryFileStamp> ListHistoryFiles(const std::string& folder);

// The old place of history file n: the current directory, where backups are written.
std::string OldPlacePath(const std::string& currentDirectory, int n);

// Brings every history file of the old place (whatever numbers are missing) into the roaming folder
// when the roaming folder lacks it, or holds a file of that name, smaller than the old-place file,
// that reads but holds no record while the old-place file holds one (what a copy killed midway
// leaves). With the cipher library, an old-place file that reads but holds no record stays where
// it is. A file brought in is writable. At no moment does the roaming
// folder hold part of a file under a history file's name, whenever the process ends; temporaries
// that a killed copy left there are removed first.
void BringInOldPlaceFiles(const std::string& currentDirectory, const std::string& roaming);

// False for a file larger than the limit of ReadHistoryBytes: whatever its name, it is no history
// file of ours.
bool WithinHistorySize(const std::string& path);
