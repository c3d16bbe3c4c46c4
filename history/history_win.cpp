#include "history/history_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "history/cipher_import_win.h"
#include "history/history_files_win.h"
#include "history/history_lock_win.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string_view>

std::vector<int> HistorySlots;
std::vector<std::string> HistoryFolders;
std::vector<std::string> HistoryTerms;

namespace {

constexpr char kHistoryKey[] = PLOMAK_HISTORY_KEY;
std::string_view HistoryKey() { return {kHistoryKey, sizeof kHistoryKey - 1}; }

// A history file that another program (a virus scanner, a sync tool) holds without sharing is
// usually free again a moment later: read again for this long before going on without it.
constexpr DWORD kLockedFileWaitMs = 300;
// At start the lock is only wanted for clearing leftovers, which can wait for the next start.
constexpr DWORD kStartLockWaitMs = 1000;
// New numbers tried when other plomak take the free ones at the same moment.
constexpr int kNewFileAttempts = 64;

// A file that could not be read gives the empty ciphertext, and so no record.
std::string DecryptRecord(const std::optional<std::string>& ciphertext) {
    return CipherDecrypt(ciphertext ? *ciphertext : std::string(), HistoryKey());
}

// The history files of the roaming folder as they were read at one moment.
struct HistoryRecords {
    std::vector<int> numbers;  // every history file present, a record or not
    std::vector<int> slots;
    std::vector<std::string> folders;
    std::vector<std::string> terms;

    HistoryTableView View() const { return {slots, folders, terms}; }
    void Add(int n, const std::string& ciphertext) {
        const std::string record = RecordInAnsiCodePage(DecryptRecord(ciphertext));
        if (record.empty()) {
            return;
        }
        HistoryRecordFields fields = ParseHistoryRecord(record);
        slots.push_back(n);
        folders.push_back(std::move(fields.folder));
        terms.push_back(std::move(fields.terms));
    }
};

HistoryRecords ReadRecords(const std::string& roaming) {
    HistoryRecords records;
    records.numbers = HistoryFileNumbers(roaming);
    // Read in file order; a locked file's place is kept, so that the records stay in that order
    // when it is read a moment later.
    std::vector<std::optional<std::string>> contents(records.numbers.size());
    std::vector<size_t> locked;
    for (size_t i = 0; i < records.numbers.size(); ++i) {
        bool isLocked = false;
        contents[i] = ReadHistoryBytes(roaming + HistoryFileName(records.numbers[i]), &isLocked);
        if (isLocked) {
            locked.push_back(i);
        }
    }
    const ULONGLONG deadline = GetTickCount64() + kLockedFileWaitMs;
    while (!locked.empty() && GetTickCount64() < deadline) {
        Sleep(20);
        std::vector<size_t> still;
        for (const size_t i : locked) {
            bool isLocked = false;
            contents[i] = ReadHistoryBytes(roaming + HistoryFileName(records.numbers[i]), &isLocked);
            if (isLocked) {
                still.push_back(i);
            }
        }
        locked = std::move(still);
    }
    for (size_t i = 0; i < records.numbers.size(); ++i) {
        if (contents[i]) {
            records.Add(records.numbers[i], *contents[i]);
        }
    }
    return records;
}

void SetTable(HistoryRecords records) {
    HistorySlots = std::move(records.slots);
    HistoryFolders = std::move(records.folders);
    HistoryTerms = std::move(records.terms);
}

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

// The folder as the scan keeps it (one backslash for any trailing separators): the form its
// records are written under.
std::string ScanForm(const std::string& folder) { return FolderWithOneSeparator(folder); }

std::vector<int> RecordsOf(const std::vector<std::string>& folders, const std::string& folder) {
    return FindFolderRecords(folders, ScanForm(folder), FullFolderForm);
}

// The bytes under a temporary name of the history's own in the roaming folder; empty when no such
// file could be made.
std::wstring WriteHistoryTemporary(const std::string& roaming, std::string_view bytes) {
    static unsigned counter = 0;
    const unsigned process = static_cast<unsigned>(GetCurrentProcessId());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned unique = (process << 12) ^ (++counter) ^ (static_cast<unsigned>(GetTickCount()) << 20);
        const std::wstring temporary = AnsiToWide(roaming + HistoryTemporaryName(unique));
        if (WriteNewFile(temporary, bytes)) {
            return temporary;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return {};
}

std::string Ciphertext(const std::string& record) { return CipherEncrypt(record, HistoryKey()); }

// Replaces history file n with the ciphertext; false when it could not.
bool ReplaceHistoryFile(const std::string& roaming, int n, const std::string& ciphertext) {
    const std::wstring temporary = WriteHistoryTemporary(roaming, ciphertext);
    if (temporary.empty()) {
        return false;
    }
    if (MoveIntoPlace(temporary, AnsiToWide(roaming + HistoryFileName(n)), true)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

// Puts the ciphertext into a history file of a number no file has, the first free one from those
// the folder held when it was read; never over a file another plomak (even one without the lock)
// made meanwhile. The number taken, or 0.
int CreateHistoryFile(const std::string& roaming, const std::vector<int>& numbers, const std::string& ciphertext) {
    const std::wstring temporary = WriteHistoryTemporary(roaming, ciphertext);
    if (temporary.empty()) {
        return 0;
    }
    int n = FirstFreeNumber(numbers);
    for (int attempt = 0; attempt < kNewFileAttempts; ++attempt, n = FirstFreeNumber(numbers, n + 1)) {
        const std::string path = roaming + HistoryFileName(n);
        if (MoveIntoPlace(temporary, AnsiToWide(path), false)) {
            return n;
        }
        if (!FileExists(path)) {
            break;
        }
    }
    DeleteFileW(temporary.c_str());
    return 0;
}

// Removes what killed writes left: files of the history's temporary names only (the roaming
// folder holds other programs' files), and only under the lock, so that no plomak that takes it is
// writing one. One that is open elsewhere is not deleted either: it was opened without delete
// sharing. When the lock cannot be had, they wait for the next start.
void RemoveLeftoverTemporaries(const std::string& roaming) {
    ErrorModeGuard quiet;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW(AnsiToWide(roaming + "plomak-*.tmp").c_str(), &entry));
    if (!find) {
        return;
    }
    std::vector<std::wstring> leftovers;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsHistoryTemporaryName(WideToAnsi(entry.cFileName))) {
            leftovers.push_back(AnsiToWide(roaming) + entry.cFileName);
        }
    } while (FindNextFileW(find.get(), &entry));
    if (leftovers.empty()) {
        return;
    }
    const HistoryLock lock(roaming, kStartLockWaitMs);
    if (!lock.Held()) {
        return;
    }
    for (const std::wstring& leftover : leftovers) {
        DeleteFileW(leftover.c_str());
    }
}

void InsertRecord(HistoryRecords& records, int n, const std::string& record) {
    const auto at = std::lower_bound(records.slots.begin(), records.slots.end(), n);
    const size_t index = static_cast<size_t>(at - records.slots.begin());
    HistoryRecordFields fields = ParseHistoryRecord(record);
    records.slots.insert(at, n);
    records.folders.insert(records.folders.begin() + static_cast<std::ptrdiff_t>(index), std::move(fields.folder));
    records.terms.insert(records.terms.begin() + static_cast<std::ptrdiff_t>(index), std::move(fields.terms));
    records.numbers.insert(std::lower_bound(records.numbers.begin(), records.numbers.end(), n), n);
}

}  // namespace

std::string LocalAppDataFolder() {
    // Asked for in UTF-16: the ANSI form gives at most 260 bytes, which a profile folder outside
    // ASCII can take up under UTF-8 long before it reaches the system's 260 characters.
    wchar_t buffer[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return TrimSpaces(WideToAnsi(buffer)) + '\\';
}

std::string RoamingFolder() { return RoamingFromLocal(LocalAppDataFolder()); }

std::optional<std::string> ReadHistoryBytes(const std::string& path, bool* locked) {
    return ReadWholeFile(path, kHistoryFileSizeLimit, locked);
}

std::string ReadHistoryFile(const std::string& path) { return DecryptRecord(ReadHistoryBytes(path)); }

void WriteHistoryFile(const std::string& path, const std::string& record) {
    const std::string ciphertext = Ciphertext(record);
    // Without the cipher there is nothing to store; an empty file would read as no record.
    if (ciphertext.empty()) {
        return;
    }
    CreateFolders(path);
    const std::wstring temporary = WriteHistoryTemporary(std::string(FolderOf(path)), ciphertext);
    if (!temporary.empty() && !MoveIntoPlace(temporary, AnsiToWide(path), true)) {
        DeleteFileW(temporary.c_str());
    }
}

void LoadHistory() {
    // Both folders are worked out once for the whole load: nothing in it changes them.
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    BringInOldPlaceFiles(currentDirectory, roaming);
    RemoveLeftoverTemporaries(roaming);
    // Reading needs no lock: every write puts a whole file in place at once.
    SetTable(ReadRecords(roaming));
}

int FindHistoryEntry(const std::string& folder) {
    const std::vector<int> records = RecordsOf(HistoryFolders, folder);
    return records.empty() ? -1 : records.front();
}

std::vector<std::string> OfferedTerms(const std::string& folder) {
    const std::vector<int> records = RecordsOf(HistoryFolders, folder);
    if (records.empty()) {
        return {};
    }
    return SplitTerms(MergedTerms(HistoryTerms, records));
}

void RememberTerm(const std::string& folder, const std::string& term) {
    if (!IsStorableTerm(term)) {
        return;
    }
    const std::string roaming = RoamingFolder();
    const HistoryLock lock(roaming, kHistoryLockWaitMs);
    HistoryRecords records = ReadRecords(roaming);
    const std::optional<HistoryWrite> write =
        PlanRemember(records.View(), RecordsOf(records.folders, folder), 0, ScanForm(folder), term);
    // Without the cipher nothing can be stored.
    const std::string ciphertext = write ? Ciphertext(write->record) : std::string();
    if (!ciphertext.empty()) {
        if (write->index >= 0) {
            if (ReplaceHistoryFile(roaming, write->slot, ciphertext)) {
                records.terms[static_cast<size_t>(write->index)] = ParseHistoryRecord(write->record).terms;
            }
        } else if (const int n = CreateHistoryFile(roaming, records.numbers, ciphertext)) {
            InsertRecord(records, n, write->record);
        }
    }
    SetTable(std::move(records));
}

void ForgetTerm(const std::string& folder, const std::string& term) {
    const std::string roaming = RoamingFolder();
    const HistoryLock lock(roaming, kHistoryLockWaitMs);
    HistoryRecords records = ReadRecords(roaming);
    for (HistoryForget& forget : PlanForget(records.View(), RecordsOf(records.folders, folder), term)) {
        const std::string ciphertext = Ciphertext(forget.write.record);
        if (!ciphertext.empty() && ReplaceHistoryFile(roaming, forget.write.slot, ciphertext)) {
            records.terms[static_cast<size_t>(forget.index)] = std::move(forget.terms);
        }
    }
    SetTable(std::move(records));
}
