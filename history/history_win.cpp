#include "history/history_win.h"

#include "base/ansi_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "history/history_files_win.h"
#include "history/history_lock_win.h"
#include "history/old_place_win.h"

#include <windows.h>

#include <string_view>

std::vector<int> HistorySlots;
std::vector<std::string> HistoryFolders;
std::vector<std::string> HistoryTerms;
HistoryReadCache HistoryLastRead;

namespace {

// Two spellings of one folder ("C:/Videos/", "c:\videos\.", "C:\Videos\sub\..") give one
// full path; the system makes it from the text alone, without looking at the disk. A relative
// folder is taken as it is: its full path would change with the current directory.
std::string FullFolderForm(std::string_view folder) {
    if (!IsAbsoluteFolder(folder)) {
        return std::string(folder);
    }
    const std::wstring wide = AnsiToWide(folder);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return std::string(folder);
    }
    full.resize(length);
    return FolderWithOneBackslash(WideToAnsi(full));
}

}  // namespace

void SetHistoryTable(HistoryRecords records, std::optional<unsigned long long> editCount) {
    HistorySlots = records.slots;
    HistoryFolders = records.folders;
    HistoryTerms = records.terms;
    HistoryLastRead.Keep(std::move(records), editCount);
}

void LoadHistory() {
    // Both folders are worked out once for the whole load: nothing in it changes them.
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    BringInOldPlaceFiles(currentDirectory, roaming);
    RemoveLeftoverTemporaries(roaming);
    // Reading needs no lock: every write puts a whole file in place at once. The count of edits
    // is taken first, so that an edit made while the files are read shows as a later count.
    const std::optional<unsigned long long> count = HistoryEditCountNow(roaming);
    SetHistoryTable(ReadHistoryRecords(roaming, nullptr), count);
}

std::string HistoryScanForm(const std::string& folder) { return FolderWithOneSeparator(folder); }

std::vector<int> HistoryRecordsOf(const std::vector<std::string>& folders, const std::string& folder) {
    return FindFolderRecords(folders, HistoryScanForm(folder), FullFolderForm);
}

int FindHistoryEntry(const std::string& folder) {
    const std::vector<int> records = HistoryRecordsOf(HistoryFolders, folder);
    return records.empty() ? -1 : records.front();
}

std::vector<std::string> OfferedTerms(const std::string& folder) {
    const std::vector<int> records = HistoryRecordsOf(HistoryFolders, folder);
    if (records.empty()) {
        return {};
    }
    return SplitTerms(MergedTerms(HistoryTerms, records));
}
