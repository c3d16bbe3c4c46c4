#include "base/file_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"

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

UniqueFile OpenForWriting(const std::wstring& path, DWORD disposition) {
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view bytes) {
    const std::string_view parent = FolderOf(path);
    const std::string folder = parent.empty() ? std::string(".") : std::string(parent);
    ErrorModeGuard quiet;
    // The temporary name is made in UTF-16: its ANSI form is cut at 260 bytes, fewer characters
    // than the system allows a path under UTF-8.
    wchar_t temporary[MAX_PATH + 1] = {};
    // GetTempFileNameW creates the file, so the name is ours alone.
    if (AnsiUnitCount(folder) > MAX_PATH - 14 || GetTempFileNameW(AnsiToWide(folder).c_str(), L"plo", 0, temporary) == 0) {
        return false;
    }
    // The file is closed before the move: open without delete sharing, it could not be moved.
    const bool complete = WriteFlushed(OpenForWriting(temporary, CREATE_ALWAYS), bytes);
    if (complete && MoveIntoPlace(temporary, AnsiToWide(path), true)) {
        return true;
    }
    DeleteFileW(temporary);
    return false;
}

bool WriteNewFile(const std::wstring& path, std::string_view bytes) {
    ErrorModeGuard quiet;
    bool complete = false;
    {
        UniqueFile file = OpenForWriting(path, CREATE_NEW);
        if (!file) {
            const DWORD error = GetLastError();
            SetLastError(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
            return false;
        }
        complete = WriteFlushed(file, bytes);
    }
    if (!complete) {
        DeleteFileW(path.c_str());
        SetLastError(ERROR_WRITE_FAULT);
    }
    return complete;
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, bool replace) {
    ErrorModeGuard quiet;
    if (replace) {
        // A read-only file is not ours to replace. Windows refuses the move over it; Wine would allow it.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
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

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// True when the open file is the one the path names in its folder (the folder reached as the
// system reaches it, links and all), not one that a link under the file's name leads to.
bool NamesItself(HANDLE file, const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return false;
    }
    UniqueFile folder(CreateFileW(path.substr(0, slash + 1).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring folderPath = folder ? FinalPath(folder.get()) : std::wstring();
    const std::wstring filePath = FinalPath(file);
    if (folderPath.empty() || filePath.empty()) {
        return false;
    }
    const std::wstring expected = folderPath + L"\\" + path.substr(slash + 1);
    return CompareStringOrdinal(filePath.c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

UniqueFile OpenOwnFile(const std::wstring& path, DWORD access, DWORD share) {
    ErrorModeGuard quiet;
    // Attribute access alone opens even a file that another holds without sharing, and the
    // open as asked below then fails as an open by name would.
    UniqueFile name(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!name) {
        return name;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(name.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        info.nNumberOfLinks > 1 || !NamesItself(name.get(), path)) {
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
