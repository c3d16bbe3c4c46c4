#include "base/file_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"

#include <aclapi.h>

#include <cstdio>
#include <vector>

// Reports no failure: a caller learns that a folder could not be made only when it uses the path.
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
        // The error is taken before any other system call can overwrite it. A missing file
        // therefore sets *locked to false, as a successful open does.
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
    // An empty file skips the read and gives an empty string, which differs from nothing. The
    // single read takes a DWORD count, so maxSize has to stay below 4 GB.
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return std::nullopt;
    }
    // The file may have shrunk since its size was taken; the bytes not read are cut off rather
    // than returned as zeros.
    bytes.resize(read);
    return bytes;
}

unsigned long long FileTimeCount(const FILETIME& time) {
    // Widened before the shift, because a 32-bit value cannot be shifted by 32. High 1 and low 5
    // give 4294967301.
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
    // The one entry is overwritten by each FindNextFileW, so a callback must copy what it wants to
    // keep. The attribute test also drops the "." and ".." entries.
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
        // A write that succeeds with 0 bytes counts as failure, or the loop would never end. If 4
        // of 10 bytes are taken, the next round offers the other 6.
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
            // At most four digits and the terminator. With process 0x1234 and counter 1 the low 16
            // bits are 0x4001, giving "plo4001.tmp": 11 characters, 13 with the separator and the
            // terminator, within the 14 kept free.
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

// CREATE_NEW tests for the name and takes it in one step, so two processes cannot both get it. The
// counter rises with every attempt, which changes the low bits and so gives pathFor a new value
// even within one clock tick.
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
        // Only a taken name is worth another try; a missing folder or denied access would fail for
        // the next name too.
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
        // The inner scope closes the file before the deletion below, which would fail while this
        // handle is open without delete sharing.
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

bool IdentityOf(const std::wstring& path, FileIdentity& identity) {
    ErrorModeGuard quiet;
    // Backup semantics are what let CreateFileW open a folder; without the reparse-point flag,
    // links are followed.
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
        // On success the length leaves out the terminator and is below the buffer's size;
        // otherwise it is the size needed, and the second try uses a buffer that large.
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

// Compares the system's path for the open file with the system's path for its folder plus the last
// part of the name. A path without a separator gives false, so OpenOwnFile refuses a bare file
// name.
bool NamesItself(HANDLE file, const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return false;
    }
    // The separator stays on, since "C:" alone would mean the current folder of that drive and not
    // its root. FinalPath later strips it from the result, so the join below adds exactly one.
    UniqueFile folder(CreateFileW(path.substr(0, slash + 1).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring folderPath = folder ? FinalPath(folder.get()) : std::wstring();
    const std::wstring filePath = FinalPath(file);
    if (folderPath.empty() || filePath.empty()) {
        return false;
    }
    const std::wstring expected = folderPath + L"\\" + path.substr(slash + 1);
    // Case is ignored because the caller's spelling may differ from the one on the disk.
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
    // A path that the system cannot give also counts as a link, so doubt leads to refusal.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !NamesItself(name, path);
}

// The name opened for its attributes when it holds one ordinary file of that one name, the one the
// path names itself; invalid otherwise, with the last error of the open or ERROR_CANT_ACCESS_FILE.
UniqueFile OwnName(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    UniqueFile name = OpenName(path);
    if (!name) {
        return name;
    }
    if (!GetFileInformationByHandle(name.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        info.nNumberOfLinks > 1 || IsLink(name.get(), info, path)) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return UniqueFile();
    }
    return name;
}

// A path the system gives (\\?\C:\x, \\?\UNC\server\share\x) in the form of a full path.
std::wstring WithoutLongPrefix(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path.substr(4);
    }
    return path;
}

// The token's user, the owner it gives new objects, and the Administrators group where the token
// holds it (an elevated run makes its folders that group's on Windows).
bool OwnedByUser(HANDLE object, DWORD* error) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    *error = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                             &descriptor);
    if (*error != ERROR_SUCCESS) {
        return false;
    }
    bool own = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        const UniqueKernel tokenHandle(token);
        auto tokenPart = [&](TOKEN_INFORMATION_CLASS part) {
            DWORD size = 0;
            GetTokenInformation(token, part, nullptr, 0, &size);
            std::vector<unsigned char> bytes(size);
            if (size == 0 || !GetTokenInformation(token, part, bytes.data(), size, &size)) {
                bytes.clear();
            }
            return bytes;
        };
        const std::vector<unsigned char> user = tokenPart(TokenUser);
        const std::vector<unsigned char> defaultOwner = tokenPart(TokenOwner);
        const std::vector<unsigned char> groups = tokenPart(TokenGroups);
        own = (!user.empty() && EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid)) ||
              (!defaultOwner.empty() && EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner));
        unsigned char administrators[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof administrators;
        if (!own && !groups.empty() && CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
            EqualSid(owner, administrators)) {
            const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
            for (DWORD i = 0; i < list->GroupCount && !own; ++i) {
                own = EqualSid(list->Groups[i].Sid, administrators);
            }
        }
    } else {
        *error = GetLastError();
    }
    LocalFree(descriptor);
    return own;
}

}  // namespace

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, bool replace) {
    ErrorModeGuard quiet;
    // Asked twice at most: a name made by another mover between the look and the probe below is
    // looked at again.
    for (int look = 0; look < 2; ++look) {
        BY_HANDLE_FILE_INFORMATION info;
        // Closed before the move: a rename never replaces a file that is open, even for attributes.
        const bool own = OwnName(to, info).valid();
        const DWORD error = own ? ERROR_SUCCESS : GetLastError();
        if (own) {
            // A read-only file is not ours to replace. Windows refuses the move over it; Wine would allow it.
            if (!replace || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
                SetLastError(replace ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
                return false;
            }
        } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // Nothing there, or (under Wine) a link that leads nowhere, which only a new file's
            // CREATE_NEW tells apart. The probe is gone again once closed, even when the mover is
            // killed meanwhile: no empty file is ever left under the name.
            const UniqueFile probe(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
            const DWORD probeError = probe ? ERROR_SUCCESS : GetLastError();
            if (probeError == ERROR_FILE_EXISTS || probeError == ERROR_ALREADY_EXISTS) {
                // Another mover's file, or a link: looked at again when replacing.
                if (replace) {
                    continue;
                }
                SetLastError(ERROR_ALREADY_EXISTS);
                return false;
            }
            if (!probe) {
                SetLastError(probeError);
                return false;
            }
        } else {
            SetLastError(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? error : ERROR_CANT_ACCESS_FILE);
            return false;
        }
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0));
    }
    // A name that a CREATE_NEW finds taken and an open finds empty holds a link that leads nowhere.
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return false;
}

// False also covers a name that cannot be opened or queried, so it does not prove that an ordinary
// file is there. Hard links are not counted here, unlike in OpenOwnFile.
bool LeadsElsewhere(const std::wstring& path) {
    ErrorModeGuard quiet;
    const UniqueFile name = OpenName(path);
    BY_HANDLE_FILE_INFORMATION info;
    return name && GetFileInformationByHandle(name.get(), &info) && IsLink(name.get(), info, path);
}

bool DeleteOwnFile(const std::wstring& path) {
    const UniqueFile file = OpenOwnFile(path, DELETE, kShareAll);
    // Marks the open file for deletion, which takes effect once its handles are closed; the name
    // is not looked up again after the checks.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return file && SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

UniqueFile OpenOwnFile(const std::wstring& path, DWORD access, DWORD share, DWORD flags) {
    ErrorModeGuard quiet;
    // The open as asked below then fails for a file held without sharing, as an open by name would.
    BY_HANDLE_FILE_INFORMATION info;
    const UniqueFile name = OwnName(path, info);
    if (!name) {
        return UniqueFile();
    }
    // A reopen of the file is not refused for its read-only mark under Wine, as an open by name is.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
        (access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return UniqueFile();
    }
    return UniqueFile(ReOpenFile(name.get(), access, share, flags));
}

void ForEachOwnFile(const std::string& folder, const std::string& pattern,
                    const std::function<bool(std::string_view name)>& isOurs,
                    const std::function<void(const std::string& name, const WIN32_FIND_DATAW& entry)>& call) {
    const std::wstring wideFolder = AnsiToWide(folder);
    ForEachFileName(folder, pattern, [&](const std::string& name, const WIN32_FIND_DATAW& entry) {
        if (!isOurs(name) || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return;
        }
        // Wine lists a link to a file as the file it leads to: only the open tells.
        BY_HANDLE_FILE_INFORMATION info;
        if (OwnName(wideFolder + entry.cFileName, info)) {
            call(name, entry);
        }
    });
}

void RemoveLeftovers(const std::string& folder, const std::string& pattern,
                     const std::function<bool(std::string_view name)>& isLeftover, const std::function<bool()>& mayRemove) {
    const std::wstring wideFolder = AnsiToWide(folder);
    std::vector<std::wstring> leftovers;
    ForEachOwnFile(folder, pattern, isLeftover, [&](const std::string&, const WIN32_FIND_DATAW& entry) {
        leftovers.push_back(wideFolder + entry.cFileName);
    });
    if (leftovers.empty() || (mayRemove && !mayRemove())) {
        return;
    }
    for (const std::wstring& leftover : leftovers) {
        if (!DeleteOwnFile(leftover)) {
            const DWORD error = GetLastError();
            // One that a write still holds is no leftover yet.
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_FILE_NOT_FOUND) {
                NoteFailure("leftover not removed", leftover, error);
            }
        }
    }
}

namespace {

std::string NotOwnFolder(const std::string& folder, DWORD* error, bool ownerToo) {
    ErrorModeGuard quiet;
    *error = 0;
    std::wstring path = AnsiToWide(folder);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    // Attributes and owner only, link or reparse point not followed: its own marks are looked at.
    const UniqueFile handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) {
        *error = GetLastError();
        return "cannot be opened";
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return "is no folder";
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return "is a link or reparse point";
    }
    // The path the system gives the folder has every link on the way resolved (Wine: the Unix path
    // with its links resolved, in the drive's form); the path as given, made full, has none.
    std::wstring full = FullPathOf(path);
    const std::wstring final = WithoutLongPrefix(FinalPath(handle.get()));
    if (full.empty() || final.empty()) {
        *error = GetLastError();
        return "has no path the system can tell";
    }
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    if (CompareStringOrdinal(full.c_str(), -1, final.c_str(), -1, TRUE) != CSTR_EQUAL) {
        return "is reached through a link or reparse point";
    }
    if (ownerToo && !OwnedByUser(handle.get(), error)) {
        return "is not the user's";
    }
    return {};
}

}  // namespace

std::string NotOwnFolder(const std::string& folder, DWORD* error) { return NotOwnFolder(folder, error, true); }

std::string NotReachedAsGiven(const std::string& folder, DWORD* error) { return NotOwnFolder(folder, error, false); }
