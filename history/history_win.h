#pragma once
// The search history of this process: the table loaded once, and the folder's records and terms
// looked up in it. The edits (history_edit_win.h) and the backup (backup_win.h) have headers of
// their own.
// Uses: HistorySlots, HistoryFolders, HistoryTerms and HistoryLastRead, written by LoadHistory
// and SetHistoryTable and read by the look-ups.
#include "history/history_records_win.h"

#include <optional>
#include <string>
#include <vector>

// The history table: one entry per history file with a record, in ascending file number, as the
// files were when they were last read (at the load, and again by every edit). One folder may have
// several records (written under other spellings, or while its file could not be read).
extern std::vector<int> HistorySlots;
extern std::vector<std::string> HistoryFolders;
extern std::vector<std::string> HistoryTerms;
// The files the table was made of, as this process read them last, with the lock file's count
// of edits then: an edit reads again only what changed since.
extern HistoryReadCache HistoryLastRead;

// Makes the table of the records, and keeps them as the last read with the count of edits.
void SetHistoryTable(HistoryRecords records, std::optional<unsigned long long> editCount);

// Reads every history file of the roaming folder into the history table, whatever numbers are
// missing, after moving those of the current directory (the old place) into it, and clears the
// temporary files that killed writes left there. A file held by another program without sharing
// is read again for a moment; one still held is left out of the table for now (its number stays
// taken, and every edit reads it again).
void LoadHistory();

// The folder as the scan keeps it (one backslash for any trailing separators): the form its
// records are written under.
std::string HistoryScanForm(const std::string& folder);
// Indices of every record of the folder among the folders of a table, in table order: the folder
// looked up as FindHistoryEntry does.
std::vector<int> HistoryRecordsOf(const std::vector<std::string>& folders, const std::string& folder);

// Index of the folder's first record in the history table, or -1. A folder is looked up in the
// form the scan gives it ("C:/Videos/" as "C:/Videos\"); records whose folders name the same full
// path ("C:\Videos\", "c:/videos/.", "C:\Videos\x\..") are the same folder's.
int FindHistoryEntry(const std::string& folder);
// The terms offered for the folder: its first record's, then those of its other records that are
// not among them yet. Empty when the folder has no record.
std::vector<std::string> OfferedTerms(const std::string& folder);
