#include "history/history_edit_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/system_win.h"
#include "history/history_lock_win.h"
#include "history/history_win.h"

#include <windows.h>

#include <optional>

namespace {

// New numbers tried when other plomak take the free ones at the same moment.
constexpr int kNewFileAttempts = 64;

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
    const ULONGLONG deadline = GetTickCount64() + kHeldHistoryFileWaitMs;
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
bool WriteFirstPossible(const std::string& roaming, HistoryRecords& records, const std::vector<HistoryWrite>& writes) {
    for (const HistoryWrite& write : writes) {
        const std::string ciphertext = EncryptedRecord(write.record);
        if (ciphertext.empty()) {
            return false;
        }
        const int n = write.index >= 0 ? (ReplaceHistoryFile(roaming, write.slot, ciphertext) ? write.slot : 0)
                                       : CreateHistoryFile(roaming, records.Numbers(), ciphertext);
        if (n > 0) {
            records.NoteWritten(n, write.record);
            return true;
        }
    }
    return false;
}

}  // namespace

void RememberTerm(const std::string& folder, const std::string& term) {
    if (!IsStorableTerm(term)) {
        return;
    }
    const std::string roaming = RoamingFolder();
    // A lock that cannot be had (held too long, or not a file of its own) leaves the edit to go on
    // without it, with no count of edits: every file is then read again.
    HistoryLock lock(roaming, kHistoryLockWaitMs);
    std::optional<unsigned long long> count = lock.EditCount();
    HistoryRecords records = HistoryLastRead.Read(roaming, count);
    const std::vector<int> folderRecords = HistoryRecordsOf(records.folders, folder);
    const std::optional<HistoryWrite> write =
        PlanRemember(records.View(), folderRecords, 0, HistoryScanForm(folder), term);
    if (write && WriteFirstPossible(roaming, records, RememberWrites(records, folderRecords, *write, term))) {
        count = lock.CountEdit();
    }
    SetHistoryTable(std::move(records), count);
}

void ForgetTerm(const std::string& folder, const std::string& term) {
    const std::string roaming = RoamingFolder();
    HistoryLock lock(roaming, kHistoryLockWaitMs);
    std::optional<unsigned long long> count = lock.EditCount();
    HistoryRecords records = HistoryLastRead.Read(roaming, count);
    for (const HistoryForget& forget : PlanForget(records.View(), HistoryRecordsOf(records.folders, folder), term)) {
        const std::string ciphertext = EncryptedRecord(forget.write.record);
        if (!ciphertext.empty() && ReplaceHistoryFile(roaming, forget.write.slot, ciphertext)) {
            records.NoteWritten(forget.write.slot, forget.write.record);
            count = lock.CountEdit();
        }
    }
    SetHistoryTable(std::move(records), count);
}
