/*
 * Gives tests their own folders and simple whole-file access through the ANSI Windows calls. A
 * TempDir picks an unused name below the scratch folder, creates it, and hands it to RemoveTree
 * when it goes out of scope. Writing a file first makes its parent folders, so callers need not
 * prepare them. Failures show up in return values, not as exceptions: a write gives false, a read
 * gives an empty string.
 */
#include "tests/support/files_win.h"

#include "base/handle_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace e2e {

std::string EnvironmentValue(const char* name) {
    char buffer[32768];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // The call returns 0 for a variable that is not set, and the size it needs when the buffer is
    // too small; both end up as an empty string.
    return (length > 0 && length < sizeof buffer) ? std::string(buffer, length) : std::string();
}

namespace {

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ScratchFolder() {
    std::string base = EnvironmentValue("PLOMAK_SCRATCH");
    if (base.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        base = temp;
    }
    // GetTempPathA ends its result with a backslash, and callers add their own.
    while (!base.empty() && (base.back() == '\\' || base.back() == '/')) {
        base.pop_back();
    }
    return base;
}

TempDir::TempDir() {
    const std::string base = ScratchFolder();
    static unsigned counter = 0;
    for (;;) {
        char name[64];
        // The counter keeps names apart within one clock tick, the process id between processes
        // running at once.
        std::snprintf(name, sizeof name, "\\e2e-%lu-%lu-%u", GetCurrentProcessId(), GetTickCount(), ++counter);
        path_ = base + name;
        MakeFolders(base);
        // Creation fails if the name is already there, so the loop ends only with a folder newly
        // made here.
        if (CreateDirectoryA(path_.c_str(), nullptr)) {
            break;
        }
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string TempDir::Sub(const std::string& relative, bool createFolders) const {
    const std::string full = path_ + "\\" + relative;
    if (createFolders) {
        MakeFolders(full);
    }
    return full;
}

void MakeFolders(const std::string& path) {
    if (path.empty() || PathExists(path)) {
        return;
    }
    const std::string parent = ParentOf(path);
    // Each call works on a shorter path until one exists or no parent is left. For C:\t\a\b with
    // C:\t present, a is made first, then b.
    if (!parent.empty() && parent != path) {
        MakeFolders(parent);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    MakeFolders(ParentOf(path));
    // CREATE_ALWAYS empties an existing file, so no old bytes remain after shorter new ones.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::string& path) {
    // Sharing all three ways lets a file be read while another handle still has it open for
    // writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    // DeleteFileA refuses read-only files, so that attribute is cleared first. The tests below use
    // the attributes read before this change.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL | (attributes & FILE_ATTRIBUTE_DIRECTORY));
    // A folder that is a reparse point is not entered, or the contents of its target would be
    // deleted.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAA entry;
        // Closed before the folder is removed.
        if (const UniqueFind find{FindFirstFileA((path + "\\*").c_str(), &entry)}) {
            do {
                if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) {
                    RemoveTree(path + "\\" + entry.cFileName);
                }
            } while (FindNextFileA(find.get(), &entry));
        }
        // RemoveDirectoryA takes only empty folders, so the entries have to go first.
        RemoveDirectoryA(path.c_str());
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryA(path.c_str());  // a link: remove the link, not what it leads to
    } else {
        DeleteFileA(path.c_str());
    }
}

}  // namespace e2e
