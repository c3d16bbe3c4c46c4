#pragma once
// The search history of this process: loaded once, edited per folder, backed up on request.
#include "history/history.h"

#include <string>
#include <vector>

// The history table: one entry per history file with a record, in ascending file number.
extern std::vector<int> HistorySlots;
extern std::vector<std::string> HistoryFolders;
extern std::vector<std::string> HistoryTerms;
// The last number of the unbroken run of history files in the roaming folder (0: none).
extern int LastSlot;

// The per-user local application-data folder, ending in a backslash ("\" when the system cannot tell).
std::string LocalAppDataFolder();
// The per-user roaming application-data folder, lower case, ending in a backslash. Worked out anew
// at each call.
std::string RoamingFolder();

// The record a history file holds; empty when it cannot be read or holds no record of ours.
std::string ReadHistoryFile(const std::string& path);
// Replaces the history file with the encrypted record. The file is either left as it was or holds
// the whole new content: the record goes to a temporary file in the same folder first, which then
// takes the history file's place. Creates the folder, with its parents, when missing.
void WriteHistoryFile(const std::string& path, const std::string& record);
// Reads every history file into the history table, after moving those of the current directory
// (the old place) into the roaming folder.
void LoadHistory();

// Index of the folder's entry in the history table, or -1.
int FindHistoryEntry(const std::string& folder);
// Stores the term in the history file of the folder (SearchRoot, for the program). Terms that
// would break the file (empty, with "|" or a line feed) are not stored. Leaves the table as it is.
void RememberTerm(const std::string& folder, const std::string& term);
// Removes the first matching term of the folder from the table and its history file.
void ForgetTerm(const std::string& folder, const std::string& term);

// What a backup did: how many history files it had to copy and how many of them failed.
struct BackupResult {
    int total = 0;
    int failed = 0;
};
// Copies every history file of the roaming folder, as it is now and whatever numbers are missing,
// byte for byte into the current directory: with the cipher library those that hold a record,
// without it every one. An earlier copy is replaced only by a complete new one. When the current
// directory is the roaming folder, the files are already there and count as copied.
BackupResult CopyHistoryToCurrentDirectory();
// Copies the history files into the current directory and reports the outcome in a message box.
void BackupHistory();
