#pragma once
// The history's own file rules, shared by the load, the edits and the backup.
#include <optional>
#include <string>
#include <vector>

// The bytes of a history file, or nothing when it cannot be read. No history file of ours comes
// near the size limit; a larger file is not read.
std::optional<std::string> ReadHistoryBytes(const std::string& path);
// The same, telling in *locked whether the file could not be opened because another program holds
// it without sharing (it may be readable a moment later).
std::optional<std::string> ReadHistoryBytes(const std::string& path, bool* locked);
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

// Moves the history files of the old place that the roaming folder lacks into it.
void BringInOldPlaceFiles(const std::string& currentDirectory, const std::string& roaming);
