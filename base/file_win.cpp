#include "base/file_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"

#include <cstdio>

void CreateFolders(const std::string& path) {
    for (const std::string& folder : ParentFolders(path)) {
        if (!FileExists(folder)) {
            ErrorModeGuard quiet;
            CreateDirectoryA(folder.c_str(), nullptr);
        }
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path, long long maxSize, bool* locked) {
    ErrorModeGuard quiet;
    // Delete sharing too, so that another writer can still put a new file in place meanwhile.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (locked) {
        const DWORD error = file ? ERROR_SUCCESS : GetLastError();
        *locked = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }
    if (!file) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > maxSize) {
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

unsigned long long FileTimeCount(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void ForEachFileName(const std::string& folder, const std::string& pattern,
                     const std::function<void(const std::string& name, const WIN32_FIND_DATAW& entry)>& call) {
    ErrorModeGuard quiet;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW(AnsiToWide(folder + pattern).c_str(), &entry));
    if (!find) {
        return;
    }
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            call(WideToAnsi(entry.cFileName), entry);
        }
    } while (FindNextFileW(find.get(), &entry));
}

std::optional<long long> FileSizeOf(const std::string& path) {
    ErrorModeGuard quiet;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(AnsiToWide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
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

namespace {

// Writes every byte into the open file and flushes them to the disk.
bool WriteFlushed(const UniqueFile& file, std::string_view bytes) {
    return file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view bytes) {
    const std::string_view parent = FolderOf(path);
    const std::string folder = parent.empty() ? std::string(".") : std::string(parent);
    ErrorModeGuard quiet;
    // The folder leaves room for the temporary's name within MAX_PATH, counted in UTF-16: the ANSI
    // form is cut at 260 bytes, fewer characters than the system allows a path under UTF-8.
    if (AnsiUnitCount(folder) > MAX_PATH - 14) {
        return false;
    }
    const std::wstring prefix = AnsiToWide(JoinPath(folder, "plo"));
    // The file is closed before the move: open without delete sharing, it could not be moved.
    const std::wstring temporary = WriteUniqueFile(
        [&](unsigned unique) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%X", unique & 0xFFFFu);
            return prefix + AnsiToWide(hex) + L".tmp";
        },
        bytes);
    if (temporary.empty()) {
        return false;
    }
    if (MoveIntoPlace(temporary, AnsiToWide(path), true)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

UniqueFile CreateUniqueFile(const std::function<std::wstring(unsigned unique)>& pathFor, DWORD share,
                            std::wstring& path) {
    static unsigned counter = 0;
    const unsigned process = static_cast<unsigned>(GetCurrentProcessId());
    ErrorModeGuard quiet;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned unique = (process << 12) ^ (++counter) ^ (static_cast<unsigned>(GetTickCount()) << 20);
        path = pathFor(unique);
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        const DWORD error = file ? ERROR_SUCCESS : GetLastError();
        if (file) {
            return file;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    path.clear();
    return UniqueFile();
}

std::wstring WriteUniqueFile(const std::function<std::wstring(unsigned unique)>& pathFor, std::string_view bytes) {
    std::wstring path;
    bool complete = false;
    {
        const UniqueFile file = CreateUniqueFile(pathFor, FILE_SHARE_READ, path);
        if (!file) {
            return {};
        }
        complete = WriteFlushed(file, bytes);
    }
    if (!complete) {
        DeleteFileW(path.c_str());
        return {};
    }
    return path;
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, bool replace) {
    ErrorModeGuard quiet;
    if (replace) {
        // A read-only file is not ours to replace. Windows refuses the move over it; Wine would allow it.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

bool IdentityOf(const std::wstring& path, FileIdentity& identity) {
    ErrorModeGuard quiet;
    UniqueFile handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle && IdentityOfOpenFile(handle.get(), identity);
}

bool IdentityOfOpenFile(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        return false;
    }
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            while (!path.empty() && path.back() == L'\\') {
                path.pop_back();
            }
            return path;
        }
        path.resize(static_cast<size_t>(length) + 1);
    }
    return {};
}

bool NamesItself(HANDLE file, const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return false;
    }
    UniqueFile folder(CreateFileW(path.substr(0, slash + 1).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring folderPath = folder ? FinalPath(folder.get()) : std::wstring();
    const std::wstring filePath = FinalPath(file);
    if (folderPath.empty() || filePath.empty()) {
        return false;
    }
    const std::wstring expected = folderPath + L"\\" + path.substr(slash + 1);
    return CompareStringOrdinal(filePath.c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name opened for its attributes only, links not followed. Attribute access alone opens even a
// file that another holds without sharing.
UniqueFile OpenName(const std::wstring& path) {
    return UniqueFile(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool IsLink(HANDLE name, const BY_HANDLE_FILE_INFORMATION& info, const std::wstring& path) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !NamesItself(name, path);
}

}  // namespace

bool LeadsElsewhere(const std::wstring& path) {
    ErrorModeGuard quiet;
    const UniqueFile name = OpenName(path);
    BY_HANDLE_FILE_INFORMATION info;
    return name && GetFileInformationByHandle(name.get(), &info) && IsLink(name.get(), info, path);
}

bool DeleteOwnFile(const std::wstring& path) {
    const UniqueFile file = OpenOwnFile(path, DELETE, kShareAll);
    FILE_DISPOSITION_INFO disposition{TRUE};
    return file && SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

UniqueFile OpenOwnFile(const std::wstring& path, DWORD access, DWORD share) {
    ErrorModeGuard quiet;
    // The open as asked below then fails for a file held without sharing, as an open by name would.
    UniqueFile name = OpenName(path);
    if (!name) {
        return name;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(name.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        info.nNumberOfLinks > 1 || IsLink(name.get(), info, path)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return UniqueFile();
    }
    // A reopen of the file is not refused for its read-only mark under Wine, as an open by name is.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
        (access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return UniqueFile();
    }
    return UniqueFile(ReOpenFile(name.get(), access, share, 0));
}
