#include "history/history_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "base/system_win.h"
#include "history/cipher_import_win.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string_view>

std::vector<int> HistorySlots;
std::vector<std::string> HistoryFolders;
std::vector<std::string> HistoryTerms;
int LastSlot = 0;

namespace {

constexpr char kHistoryKey[] = PLOMAK_HISTORY_KEY;
std::string_view HistoryKey() { return {kHistoryKey, sizeof kHistoryKey - 1}; }

// No history file of ours comes near this; a larger file is not read, so that a stray huge file
// cannot take the 32-bit process's memory.
constexpr LONGLONG kMaxHistoryFileSize = 64LL * 1024 * 1024;

// The old place of history file n: the current directory, where backups are written.
std::string OldPlacePath(const std::string& currentDirectory, int n) {
    return JoinPath(currentDirectory, HistoryFileName(n));
}

void CreateFolders(const std::string& path) {
    for (const std::string& folder : ParentFolders(path)) {
        if (!FileExists(folder)) {
            ErrorModeGuard quiet;
            CreateDirectoryA(folder.c_str(), nullptr);
        }
    }
}

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    ErrorModeGuard quiet;
    // Delete sharing too, so that another writer can still put a new file in place meanwhile.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxHistoryFileSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return std::nullopt;
    }
    bytes.resize(read);
    return bytes;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Gives the file exactly these bytes, or leaves it as it was: the bytes go to a new file in the same
// folder, reach the disk, and only then take the file's place. Nothing is left behind on failure.
bool ReplaceFileContent(const std::string& path, std::string_view bytes) {
    const size_t slash = path.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    ErrorModeGuard quiet;
    // A read-only file is not ours to replace. Windows refuses the move over it; Wine would allow it.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return false;
    }
    // The temporary name is made in UTF-16: its ANSI form is cut at 260 bytes, fewer characters
    // than the system allows a path under UTF-8.
    const std::wstring widePath = AnsiToWide(path);
    wchar_t temporary[MAX_PATH + 1] = {};
    // GetTempFileNameW creates the file, so the name is ours alone.
    if (AnsiUnitCount(folder) > MAX_PATH - 14 || GetTempFileNameW(AnsiToWide(folder).c_str(), L"plo", 0, temporary) == 0) {
        return false;
    }
    bool complete = false;
    {
        UniqueFile file(CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        complete = file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    }
    if (complete && MoveFileExW(temporary, widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary);
    return false;
}

// One folder under two spellings (drive letters, short names, letter case) is found by identity.
bool SameFolder(const std::string& a, const std::string& b) {
    auto identity = [](const std::string& path) -> std::optional<BY_HANDLE_FILE_INFORMATION> {
        ErrorModeGuard quiet;
        UniqueFile folder(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!folder || !GetFileInformationByHandle(folder.get(), &info)) {
            return std::nullopt;
        }
        return info;
    };
    const auto first = identity(a);
    const auto second = identity(b);
    if (first && second) {
        return first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
               first->nFileIndexHigh == second->nFileIndexHigh && first->nFileIndexLow == second->nFileIndexLow;
    }
    return FolderMatches(JoinPath(a, ""), JoinPath(b, ""));
}

// A file that could not be read gives the empty ciphertext, and so no record.
std::string DecryptRecord(const std::optional<std::string>& ciphertext) {
    return CipherDecrypt(ciphertext ? *ciphertext : std::string(), HistoryKey());
}

HistoryTableView Table() { return {HistorySlots, HistoryFolders, HistoryTerms}; }

}  // namespace

std::string LocalAppDataFolder() {
    // Asked for in UTF-16: the ANSI form gives at most 260 bytes, which a profile folder outside
    // ASCII can take up under UTF-8 long before it reaches the system's 260 characters.
    wchar_t buffer[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return TrimSpaces(WideToAnsi(buffer)) + '\\';
}

std::string RoamingFolder() { return RoamingFromLocal(LocalAppDataFolder()); }

std::string ReadHistoryFile(const std::string& path) { return DecryptRecord(ReadFileBytes(path)); }

void WriteHistoryFile(const std::string& path, const std::string& record) {
    const std::string ciphertext = CipherEncrypt(record, HistoryKey());
    // Without the cipher there is nothing to store; an empty file would read as no record.
    if (ciphertext.empty()) {
        return;
    }
    CreateFolders(path);
    ReplaceFileContent(path, ciphertext);
}

void LoadHistory() {
    HistorySlots.clear();
    HistoryFolders.clear();
    HistoryTerms.clear();
    LastSlot = 0;
    // Both folders are worked out once for the whole load: nothing in it changes them.
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    for (;;) {
        const int n = ++LastSlot;
        const std::string oldPath = OldPlacePath(currentDirectory, n);
        const std::string newPath = roaming + HistoryFileName(n);
        if (FileExists(oldPath) && !FileExists(newPath)) {
            // A fresh profile has no roaming folder yet; the move needs it.
            CreateFolders(newPath);
            ErrorModeGuard quiet;
            MoveFileA(oldPath.c_str(), newPath.c_str());
        }
        // A file that opens is there; only one that does not open needs the question whether it
        // exists (a folder, or a file locked by another program, still counts).
        const std::optional<std::string> ciphertext = ReadFileBytes(newPath);
        if (!ciphertext && !FileExists(newPath)) {
            break;
        }
        const std::string record = RecordInAnsiCodePage(DecryptRecord(ciphertext));
        if (!record.empty()) {
            HistoryRecordFields fields = ParseHistoryRecord(record);
            HistorySlots.push_back(n);
            HistoryFolders.push_back(std::move(fields.folder));
            HistoryTerms.push_back(std::move(fields.terms));
        }
    }
    --LastSlot;
}

int FindHistoryEntry(const std::string& folder) { return FindFolder(HistoryFolders, folder); }

void RememberTerm(const std::string& folder, const std::string& term) {
    const std::optional<HistoryWrite> write = PlanRemember(Table(), LastSlot, folder, term);
    if (write) {
        WriteHistoryFile(RoamingFolder() + HistoryFileName(write->slot), write->record);
    }
}

void ForgetTerm(const std::string& folder, const std::string& term) {
    std::optional<HistoryForget> forget = PlanForget(Table(), folder, term);
    if (!forget) {
        return;
    }
    HistoryTerms[static_cast<size_t>(forget->index)] = std::move(forget->terms);
    WriteHistoryFile(RoamingFolder() + HistoryFileName(forget->write.slot), forget->write.record);
}

BackupResult CopyHistoryToCurrentDirectory() {
    BackupResult result;
    result.total = static_cast<int>(HistorySlots.size());
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    // There the copies would be the history files themselves.
    if (SameFolder(currentDirectory, roaming)) {
        return result;
    }
    for (const int n : HistorySlots) {
        const std::optional<std::string> bytes = ReadFileBytes(roaming + HistoryFileName(n));
        if (!bytes || !ReplaceFileContent(OldPlacePath(currentDirectory, n), *bytes)) {
            ++result.failed;
        }
    }
    return result;
}

void BackupHistory() {
    const BackupResult result = CopyHistoryToCurrentDirectory();
    const UINT icon = result.failed ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxA(nullptr, BackupOutcomeText(result.failed, result.total).c_str(), ExecutableName().c_str(),
                MB_OK | icon);
}
