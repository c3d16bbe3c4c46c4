#pragma once
// The search history of this process: loaded once, edited per folder, backed up on request.
#include "history/history.h"

#include <string>
#include <vector>

// The history table: one entry per history file with a record, in ascending file number, as the
// files were when they were last read (at the load, and again by every edit). One folder may have
// several records (written under other spellings, or while its file could not be read).
extern std::vector<int> HistorySlots;
extern std::vector<std::string> HistoryFolders;
extern std::vector<std::string> HistoryTerms;

// The per-user local application-data folder, ending in a backslash ("\" when the system cannot tell).
std::string LocalAppDataFolder();
// The per-user roaming application-data folder, lower case, ending in a backslash. Worked out anew
// at each call.
std::string RoamingFolder();

// The record a history file holds; empty when it cannot be read or holds no record of ours.
std::string ReadHistoryFile(const std::string& path);
// Replaces the history file with the encrypted record. The file is either left as it was or holds
// the whole new content: the record goes to a temporary file of the history's own name in the same
// folder first, which then takes the history file's place. Creates the folder, with its parents,
// when missing.
void WriteHistoryFile(const std::string& path, const std::string& record);
// Reads every history file of the roaming folder into the history table, whatever numbers are
// missing, after moving those of the current directory (the old place) into it, and clears the
// temporary files that killed writes left there. A file held by another program without sharing
// is read again for a moment; one still held is left out of the table for now (its number stays
// taken, and every edit reads it again).
void LoadHistory();

// Index of the folder's first record in the history table, or -1. A folder is looked up in the
// form the scan gives it ("C:/Videos/" as "C:/Videos\"); records whose folders name the same full
// path ("C:\Videos\", "c:/videos/.", "C:\Videos\x\..") are the same folder's.
int FindHistoryEntry(const std::string& folder);
// The terms offered for the folder: its first record's, then those of its other records that are
// not among them yet. Empty when the folder has no record.
std::vector<std::string> OfferedTerms(const std::string& folder);
// Stores the term for the folder (SearchRoot, for the program): under the history lock, on the
// records the files hold at that moment, in the folder's first record, or in a new file under the
// first free number. When the first record's file cannot be replaced (held by another program,
// read-only) the term goes into the folder's next record, or a new record of its own. Nothing is
// written when one of its records holds the term, or for a term that would break the file (empty,
// with "|" or a line feed). When the lock cannot be had in time the edit is made without it.
// Afterwards the table is what the files hold.
void RememberTerm(const std::string& folder, const std::string& term);
// Removes the first matching term from each record of the folder that holds it, under the lock and
// on the files as they are, as RememberTerm does. Afterwards the table is what the files hold.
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
