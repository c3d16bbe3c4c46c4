#include "history/history_files_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "cipher/cipher_import_win.h"
#include "history/history.h"
#include "history/history_lock_win.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr char kHistoryKey[] = PLOMAK_HISTORY_KEY;
std::string_view HistoryKey() { return {kHistoryKey, sizeof kHistoryKey - 1}; }

// At start the lock is only wanted for clearing leftovers, which can wait for the next start.
constexpr DWORD kStartLockWaitMs = 1000;

}  // namespace

std::string RoamingFolder() { return RoamingFromLocal(LocalAppDataFolder()); }

std::optional<std::string> ReadHistoryBytes(const std::string& path, bool* locked) {
    return ReadWholeFile(path, kHistoryFileSizeLimit, locked);
}

bool WithinHistorySize(const std::string& path) {
    const std::optional<long long> size = FileSizeOf(path);
    return !size || *size <= kHistoryFileSizeLimit;
}

std::string DecryptedRecord(const std::optional<std::string>& ciphertext) {
    return CipherDecrypt(ciphertext ? *ciphertext : std::string(), HistoryKey()).bytes;
}

std::string EncryptedRecord(const std::string& record) { return CipherEncrypt(record, HistoryKey()).bytes; }

std::string ReadHistoryFile(const std::string& path) { return DecryptedRecord(ReadHistoryBytes(path)); }

void WriteHistoryFile(const std::string& path, const std::string& record) {
    const std::string ciphertext = EncryptedRecord(record);
    // Without the cipher there is nothing to store; an empty file would read as no record.
    if (ciphertext.empty()) {
        return;
    }
    CreateFolders(path);
    const std::wstring temporary = WriteHistoryTemporary(std::string(FolderOf(path)), ciphertext);
    if (!temporary.empty() && !MoveIntoPlace(temporary, AnsiToWide(path), true)) {
        NoteFailure("a history file could not be put in place", path, GetLastError());
        DeleteFileW(temporary.c_str());
    }
}

std::wstring WriteHistoryTemporary(const std::string& folder, std::string_view bytes) {
    std::wstring temporary =
        WriteUniqueFile([&](unsigned unique) { return AnsiToWide(folder + HistoryTemporaryName(unique)); }, bytes);
    if (temporary.empty()) {
        NoteFailure("a history file could not be written", folder, GetLastError());
    }
    return temporary;
}

void RemoveLeftoverTemporaries(const std::string& roaming) {
    const std::string pattern = std::string(kHistoryTemporaryPrefix) + "*" + std::string(kHistoryTemporarySuffix);
    std::optional<HistoryLock> lock;
    RemoveLeftovers(roaming, pattern, IsHistoryTemporaryName, [&] {
        lock.emplace(roaming, kStartLockWaitMs);
        return lock->Held();
    });
}

std::vector<HistoryFileStamp> ListHistoryFiles(const std::string& folder) {
    std::vector<HistoryFileStamp> files;
    ForEachFileName(folder, std::string(kHistoryFilePrefix) + "*", [&](const std::string& name, const WIN32_FIND_DATAW& entry) {
        if (const std::optional<int> n = HistoryFileNumber(name)) {
            files.push_back({*n, entry.nFileSizeHigh, entry.nFileSizeLow, FileTimeCount(entry.ftCreationTime),
                             FileTimeCount(entry.ftLastWriteTime)});
        }
    });
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    // One number under two letter cases (a case-sensitive folder) is one file to the program.
    files.erase(std::unique(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.number == b.number; }),
                files.end());
    return files;
}

std::vector<int> HistoryFileNumbers(const std::string& folder) {
    std::vector<int> numbers;
    for (const HistoryFileStamp& file : ListHistoryFiles(folder)) {
        numbers.push_back(file.number);
    }
    return numbers;
}

std::string OldPlacePath(const std::string& currentDirectory, int n) {
    return JoinPath(currentDirectory, HistoryFileName(n));
}
