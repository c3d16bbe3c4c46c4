#pragma once
// The rules of the search history over plain values: the record text, term lists, the folder
// match, file names and texts. The process-wide table lives in history_win, the files in
// history_files_win.
// Uses no process-wide variable.
#include "base/path.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Joins the terms of one folder inside a record.
constexpr char TermSeparator = '\n';
// Ends the folder field of a record (and, when a second one follows, the terms field).
constexpr char RecordFieldSeparator = '|';

struct HistoryRecordFields {
    std::string folder;
    std::string terms;
};

// Folder: everything before the first "|" (the whole record without one). Terms: up to a second
// "|" or the end; anything from a second "|" on is not part of the record.
HistoryRecordFields ParseHistoryRecord(std::string_view record);
std::string FormatHistoryRecord(std::string_view folder, std::string_view terms);

// Stands before a stored record that holds anything outside ASCII: the record is UTF-8. A zero
// byte, which no Windows text holds, so that no record an earlier program wrote (in the legacy
// code page, from the command line and the term box) begins with it, then the UTF-8 signature.
// An earlier program takes it for part of the folder, which then matches no folder it searches:
// it neither offers nor rewrites that record, and keeps the terms it remembers in a record of its own.
inline constexpr std::string_view kUtf8RecordMarker{"\0\xEF\xBB\xBF", 4};

// What the bytes of a stored record are. A record with the marker is UTF-8 after it. One without
// it is what earlier programs wrote: text of the system's legacy code page wherever it is valid
// there (ASCII always is), else UTF-8 (written before the marker was).
enum class StoredRecordText { Utf8, Legacy };
using LegacyValidity = bool (*)(std::string_view text);
StoredRecordText StoredRecordTextOf(std::string_view stored, LegacyValidity validInLegacy);

// The bytes a history file stores for a record of the process's code page: an ASCII record as it
// is, which every version reads alike; any other as the marker and the record in UTF-8.
std::string StoredRecord(std::string_view record);
// The record, in the process's code page, that a history file's stored bytes hold (the whole
// record converted before it is split: a trail byte of 932 may be a "|"). A record of the legacy
// code page is written back with the marker once its folder's terms change.
std::string RecordFromStored(std::string_view stored);

// What every history file's name begins with, before its number.
constexpr std::string_view kHistoryFilePrefix = "plomak.";
// "plomak." and the number with at least three digits: plomak.001 ... plomak.999, plomak.1000.
std::string HistoryFileName(int number);
// The number of a history file's name ("plomak." in any letter case, then the digits that
// HistoryFileName gives for that number), or nothing for any other name.
std::optional<int> HistoryFileNumber(std::string_view name);

// The temporary name a history write puts its bytes under before they take a history file's
// place: "plomak-", eight hexadecimal digits of the unique value, ".tmp". No other program's file
// is named so, and a history file name never is.
constexpr std::string_view kHistoryTemporaryPrefix = "plomak-";
constexpr std::string_view kHistoryTemporarySuffix = ".tmp";
std::string HistoryTemporaryName(unsigned unique);
// True for every name HistoryTemporaryName gives (in any letter case), false for any other.
bool IsHistoryTemporaryName(std::string_view name);
// The smallest number from `from` (at least 1) upwards that is not among the numbers (ascending,
// each once).
int FirstFreeNumber(const std::vector<int>& numbers, int from = 1);

// Whole texts of equal length; only the ASCII letters match regardless of case.
bool FolderMatches(std::string_view a, std::string_view b);
// Index of the first folder that matches, or -1.
int FindFolder(const std::vector<std::string>& folders, std::string_view folder);
// True for a folder named from a drive ("C:\", "C:/") or a share ("\\server\"): its full
// path does not depend on the current directory.
bool IsAbsoluteFolder(std::string_view folder);
// The form in which two spellings of one folder are the same text (for the program, the full
// path that the system makes of it, ending in one backslash).
using FolderFormOf = std::string (*)(std::string_view folder);
// Indices of every record of the folder, in table order: folders that match, or whose forms match.
std::vector<int> FindFolderRecords(const std::vector<std::string>& folders, std::string_view folder,
                                   FolderFormOf formOf);
// The terms of the folder's records as one list: the first record's list as it is, then every
// entry of the later records that the list does not hold yet.
std::string MergedTerms(const std::vector<std::string>& terms, const std::vector<int>& records);

// The entries of a term list, in order; the empty list is one empty entry.
std::vector<std::string> SplitTerms(std::string_view terms);
// True when the term, ANSI-lower-cased, is a whole entry of the lower-cased list.
bool TermInList(std::string_view terms, std::string_view term);
// A term that can be stored without hiding itself or later terms at the next load: not empty,
// and free of the field separator and the term separator.
bool IsStorableTerm(std::string_view term);
// The list with the term added last, or nothing when it is in the list already.
std::optional<std::string> TermsWithRemembered(std::string_view terms, std::string_view term);
// The list without the first entry that matches, and one separator next to it; nothing when no
// entry matches. Remaining entries keep their letter case.
std::optional<std::string> TermsWithoutForgotten(std::string_view terms, std::string_view term);

// The three parallel arrays of the history table, read-only.
struct HistoryTableView {
    const std::vector<int>& slots;
    const std::vector<std::string>& folders;
    const std::vector<std::string>& terms;
};

// One history file to write: its number and its new record. A write for a folder without a
// record has the index -1 and the slot a new file takes.
struct HistoryWrite {
    int index = -1;
    int slot = 0;
    std::string record;
};

// What remembering a term for the folder writes, given the folder's records (FindFolderRecords):
// nothing when the term cannot be stored or one of the records holds it; else the first record
// with the term added last, or, without a record, a new record under newSlot.
std::optional<HistoryWrite> PlanRemember(const HistoryTableView& table, const std::vector<int>& records, int newSlot,
                                         std::string_view folder, std::string_view term);

// What forgetting a term for the folder does: for each of its records that holds the term, the
// table entry, its new term list and the file to write. Empty when no record holds it.
struct HistoryForget {
    int index = -1;
    std::string terms;
    HistoryWrite write;
};
std::vector<HistoryForget> PlanForget(const HistoryTableView& table, const std::vector<int>& records,
                                      std::string_view term);

// The roaming folder that belongs to a local application-data folder: ANSI-lower-cased, and
// every "\local\" (left to right, no overlap) made "\roaming\".
std::string RoamingFromLocal(std::string_view localFolder);

// The closing message of a backup: "Backup done." when nothing failed.
std::string BackupOutcomeText(int failed, int total);
