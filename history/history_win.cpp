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

// What one history file held when it was read.
struct HistoryFileRead {
    HistoryFileStamp stamp;
    // False while another program held it: not read.
    bool read = false;
    // False when the file changed after the stamp was taken (this process wrote it since).
    bool stampCurrent = true;
    std::string record;
};

// The history files of the roaming folder as they were read at one moment, and the table of them.
struct HistoryRecords {
    std::vector<HistoryFileRead> files;
    std::vector<int> slots;
    std::vector<std::string> folders;
    std::vector<std::string> terms;

    HistoryTableView View() const { return {slots, folders, terms}; }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const HistoryFileRead& file : files) {
            numbers.push_back(file.stamp.number);
        }
        return numbers;
    }
    void MakeTable() {
        slots.clear();
        folders.clear();
        terms.clear();
        for (const HistoryFileRead& file : files) {
            if (file.read && !file.record.empty()) {
                HistoryRecordFields fields = ParseHistoryRecord(file.record);
                slots.push_back(file.stamp.number);
                folders.push_back(std::move(fields.folder));
                terms.push_back(std::move(fields.terms));
            }
        }
    }
};

// What this process read last, and the count of edits the lock file held then (nothing when it
// could not tell): a file whose stamp has not changed since, while no plomak edited under the lock,
// holds what it held then and is not read again.
HistoryRecords LastRead;
std::optional<unsigned long long> LastReadEditCount;

// Reads the history files, those of unchanged stamps from `unchanged` when given.
HistoryRecords ReadRecords(const std::string& roaming, const HistoryRecords* unchanged) {
    HistoryRecords records;
    size_t known = 0;
    for (const HistoryFileStamp& stamp : ListHistoryFiles(roaming)) {
        HistoryFileRead file;
        file.stamp = stamp;
        if (unchanged) {
            while (known < unchanged->files.size() && unchanged->files[known].stamp.number < stamp.number) {
                ++known;
            }
            if (known < unchanged->files.size()) {
                const HistoryFileRead& before = unchanged->files[known];
                if (before.read && before.stampCurrent && before.stamp == stamp) {
                    file = before;
                }
            }
        }
        records.files.push_back(std::move(file));
    }
    // A file another program holds keeps its place, so that the records stay in file order when
    // it is read a moment later.
    const auto readUnread = [&] {
        bool anyHeld = false;
        for (HistoryFileRead& file : records.files) {
            if (file.read) {
                continue;
            }
            bool held = false;
            const std::optional<std::string> bytes = ReadHistoryBytes(roaming + HistoryFileName(file.stamp.number), &held);
            file.read = !held;
            file.record = held ? std::string() : RecordInAnsiCodePage(DecryptRecord(bytes));
            anyHeld = anyHeld || held;
        }
        return anyHeld;
    };
    bool anyHeld = readUnread();
    const ULONGLONG deadline = GetTickCount64() + kLockedFileWaitMs;
    while (anyHeld && GetTickCount64() < deadline) {
        Sleep(20);
        anyHeld = readUnread();
    }
    records.MakeTable();
    return records;
}

void SetTable(HistoryRecords records, std::optional<unsigned long long> editCount) {
    HistorySlots = records.slots;
    HistoryFolders = records.folders;
    HistoryTerms = records.terms;
    LastRead = std::move(records);
    LastReadEditCount = editCount;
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

// Replaces history file n with the ciphertext; false when it could not. A program that reads the
// file at this moment without delete sharing (a virus scanner; on Windows any reader, another
// plomak's start among them, since a rename never replaces an open file there) holds it for a
// moment only: the replace is tried again for as long as a read of a held file is.
bool ReplaceHistoryFile(const std::string& roaming, int n, const std::string& ciphertext) {
    const std::wstring temporary = WriteHistoryTemporary(roaming, ciphertext);
    if (temporary.empty()) {
        return false;
    }
    const std::wstring target = AnsiToWide(roaming + HistoryFileName(n));
    const ULONGLONG deadline = GetTickCount64() + kLockedFileWaitMs;
    for (;;) {
        if (MoveIntoPlace(temporary, target, true)) {
            return true;
        }
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(target.c_str());
        const bool held = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
                          attributes != INVALID_FILE_ATTRIBUTES &&
                          !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
        if (!held || GetTickCount64() >= deadline) {
            break;
        }
        Sleep(20);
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

// What the files hold after this process wrote the record into file n.
void NoteWritten(HistoryRecords& records, int n, std::string record) {
    auto at = std::lower_bound(records.files.begin(), records.files.end(), n,
                               [](const HistoryFileRead& file, int number) { return file.stamp.number < number; });
    if (at == records.files.end() || at->stamp.number != n) {
        at = records.files.insert(at, HistoryFileRead());
        at->stamp.number = n;
    }
    at->read = true;
    at->stampCurrent = false;
    at->record = std::move(record);
    records.MakeTable();
}

// The writes that can store a remembered term, in turn until one succeeds: the planned one; when
// that file cannot be replaced (held by another program, read-only), the folder's other records;
// last, a record of its own in a new file. So the term is kept, and offered with the others.
std::vector<HistoryWrite> RememberWrites(const HistoryRecords& records, const std::vector<int>& folderRecords,
                                         const HistoryWrite& planned, const std::string& term) {
    std::vector<HistoryWrite> writes{planned};
    if (planned.index < 0) {
        return writes;
    }
    for (size_t r = 1; r < folderRecords.size(); ++r) {
        const size_t k = static_cast<size_t>(folderRecords[r]);
        if (std::optional<std::string> list = TermsWithRemembered(records.terms[k], term)) {
            writes.push_back({folderRecords[r], records.slots[k], FormatHistoryRecord(records.folders[k], *list)});
        }
    }
    writes.push_back({-1, 0, FormatHistoryRecord(records.folders[static_cast<size_t>(planned.index)], term)});
    return writes;
}

// Makes the first of the writes that succeeds (a new file for the index -1); false when none did,
// or without the cipher.
bool Stored(const std::string& roaming, HistoryRecords& records, const std::vector<HistoryWrite>& writes) {
    for (const HistoryWrite& write : writes) {
        const std::string ciphertext = Ciphertext(write.record);
        if (ciphertext.empty()) {
            return false;
        }
        const int n = write.index >= 0 ? (ReplaceHistoryFile(roaming, write.slot, ciphertext) ? write.slot : 0)
                                       : CreateHistoryFile(roaming, records.Numbers(), ciphertext);
        if (n > 0) {
            NoteWritten(records, n, write.record);
            return true;
        }
    }
    return false;
}

// The files as they are, read under the lock: again only where they changed since this process
// last read them, when the lock file's count of edits tells that no plomak edited meanwhile.
HistoryRecords ReadUnderLock(const std::string& roaming, const HistoryLock& lock) {
    const std::optional<unsigned long long> count = lock.EditCount();
    const bool noEditSince = count && LastReadEditCount && *count == *LastReadEditCount;
    return ReadRecords(roaming, noEditSince ? &LastRead : nullptr);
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

std::vector<HistoryFileStamp> ListHistoryFiles(const std::string& folder) {
    std::vector<HistoryFileStamp> files;
    ErrorModeGuard quiet;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW(AnsiToWide(folder + "plomak.*").c_str(), &entry));
    if (!find) {
        return files;
    }
    const auto time = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    do {
        const std::optional<int> n = HistoryFileNumber(WideToAnsi(entry.cFileName));
        if (n && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            files.push_back({*n, entry.nFileSizeHigh, entry.nFileSizeLow, time(entry.ftCreationTime),
                             time(entry.ftLastWriteTime)});
        }
    } while (FindNextFileW(find.get(), &entry));
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    // One number under two letter cases (a case-sensitive folder) is one file to the program.
    files.erase(std::unique(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.number == b.number; }),
                files.end());
    return files;
}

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
    // Reading needs no lock: every write puts a whole file in place at once. The count of edits
    // is taken first, so that an edit made while the files are read shows as a later count.
    const std::optional<unsigned long long> count = HistoryEditCountNow(roaming);
    SetTable(ReadRecords(roaming, nullptr), count);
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
    HistoryLock lock(roaming, kHistoryLockWaitMs);
    HistoryRecords records = ReadUnderLock(roaming, lock);
    std::optional<unsigned long long> count = lock.EditCount();
    const std::vector<int> folderRecords = RecordsOf(records.folders, folder);
    const std::optional<HistoryWrite> write = PlanRemember(records.View(), folderRecords, 0, ScanForm(folder), term);
    if (write && Stored(roaming, records, RememberWrites(records, folderRecords, *write, term))) {
        count = lock.CountEdit();
    }
    SetTable(std::move(records), count);
}

void ForgetTerm(const std::string& folder, const std::string& term) {
    const std::string roaming = RoamingFolder();
    HistoryLock lock(roaming, kHistoryLockWaitMs);
    HistoryRecords records = ReadUnderLock(roaming, lock);
    std::optional<unsigned long long> count = lock.EditCount();
    for (const HistoryForget& forget : PlanForget(records.View(), RecordsOf(records.folders, folder), term)) {
        const std::string ciphertext = Ciphertext(forget.write.record);
        if (!ciphertext.empty() && ReplaceHistoryFile(roaming, forget.write.slot, ciphertext)) {
            NoteWritten(records, forget.write.slot, forget.write.record);
            count = lock.CountEdit();
        }
    }
    SetTable(std::move(records), count);
}
