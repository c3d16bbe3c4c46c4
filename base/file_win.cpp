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

std::optional<std::string> ReadWholeFile(const std::string& path, long long maxSize) {
    ErrorModeGuard quiet;
    // Delete sharing too, so that another writer can still put a new file in place meanwhile.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
