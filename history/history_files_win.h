#pragma once
// The history files on the disk: where they lie, their listing, and one file read or written.
// Uses no process-wide variable.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The per-user roaming application-data folder, lower case, ending in a backslash. Worked out anew
// at each call.
std::string RoamingFolder();

// A history file that another program (a virus scanner, a sync tool) holds without sharing is
// usually free again a moment later: read, or replaced, again for this long before going on
// without it.
constexpr unsigned long kHeldHistoryFileWaitMs = 300;
// No history file of ours comes near this size.
constexpr long long kHistoryFileSizeLimit = 64LL * 1024 * 1024;
// The bytes of a history file, or nothing when it cannot be read. No history file of ours comes
// near the size limit; a larger file is not read. With locked, tells whether the file could not be
// opened because another program holds it without sharing (it may be readable a moment later).
std::optional<std::string> ReadHistoryBytes(const std::string& path, bool* locked = nullptr);
// False for a file larger than the limit of ReadHistoryBytes: whatever its name, it is no history
// file of ours.
bool WithinHistorySize(const std::string& path);

// The record the bytes of a history file hold; empty when there are none (a file that could not be
// read) or they hold no record of ours.
std::string DecryptedRecord(const std::optional<std::string>& ciphertext);
// The bytes a history file holding the record has; empty without the cipher.
std::string EncryptedRecord(const std::string& record);

// The record a history file holds; empty when it cannot be read or holds no record of ours.
std::string ReadHistoryFile(const std::string& path);
// Replaces the history file with the encrypted record. The file is either left as it was or holds
// the whole new content: the record goes to a temporary file of the history's own name in the same
// folder first, which then takes the history file's place. Creates the folder, with its parents,
// when missing.
void WriteHistoryFile(const std::string& path, const std::string& record);
// The bytes under a new temporary name of the history's own (HistoryTemporaryName) in the folder
// (ending in a backslash); empty when no such file could be made.
std::wstring WriteHistoryTemporary(const std::string& folder, std::string_view bytes);
// Removes what killed writes left in the roaming folder: files of the history's temporary names
// only (the roaming folder holds other programs' files), and only under the lock, so that no plomak
// that takes it is writing one. One that is open elsewhere is not deleted either: it was opened
// without delete sharing. When the lock cannot be had, they wait for the next start.
void RemoveLeftoverTemporaries(const std::string& roaming);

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
// The history files of the folder (its path ends in a backslash) with their stamps, ascending by
// number: every file named as HistoryFileName names one, whatever numbers are missing between
// them. Folders of such a name are no history file.
std::vector<HistoryFileStamp> ListHistoryFiles(const std::string& folder);
// The numbers of the history files in the folder, by the rule and in the order of ListHistoryFiles.
std::vector<int> HistoryFileNumbers(const std::string& folder);

// The old place of history file n: the current directory, where backups are written.
std::string OldPlacePath(const std::string& currentDirectory, int n);
