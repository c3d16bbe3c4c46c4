#include "history/old_place_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "cipher/cipher_import_win.h"
#include "history/history.h"
#include "history/history_files_win.h"
#include "history/old_place.h"

#include <algorithm>

namespace {

// Only the file the name itself holds: the mark of a file that a link leads to is not ours.
void ClearReadOnly(const std::wstring& path) {
    const UniqueFile file = OpenOwnFile(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    FILE_BASIC_INFO basic;
    if (file && GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        // Zero times are left as they are.
        const DWORD rest = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
        FILE_BASIC_INFO change{};
        change.FileAttributes = rest ? rest : FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file.get(), FileBasicInfo, &change, sizeof change);
    }
}

// Removes what a copy killed before its rename left in the roaming folder. A temporary that a running
// copy still writes is held open without delete sharing, so its delete fails and it stays.
void RemoveLeftTemporaries(const std::string& roaming) {
    RemoveLeftovers(roaming, std::string(kHistoryFilePrefix) + "*.tmp",
                    [](std::string_view name) { return BringInTemporaryNumber(name).has_value(); });
}

// True for a file that can be read but holds no record (empty, half written or damaged, or another
// program's file of that name); false for a record and for a file that cannot be read at the moment.
bool ReadsWithoutRecord(const std::string& path) { return ReadHistoryFile(path).empty() && ReadHistoryBytes(path); }

// A new file of plomak's own in the roaming folder for history file n, open for writing and shared
// with nobody; its name in *path.
UniqueFile CreateTemporary(const std::string& roaming, int n, std::wstring* path) {
    return CreateUniqueFile([&](unsigned tag) { return AnsiToWide(roaming + BringInTemporaryName(n, tag)); }, 0, *path);
}

// The old-place file's bytes go to a temporary in the roaming folder, reach the disk, and only then
// take the history file's name, so that the name never stands for part of a file. With replace, the
// roaming file is replaced, and only by a copy that holds a record. The original goes afterwards,
// as a move would take it.
void CopyIntoPlace(const std::string& oldPath, const std::string& newPath, const std::string& roaming, int n,
                   bool replace) {
    const std::optional<std::string> bytes = ReadHistoryBytes(oldPath);
    if (!bytes) {
        NoteFailure("a history file beside the program could not be read", oldPath, GetLastError());
        return;
    }
    const std::wstring target = AnsiToWide(newPath);
    // A cleanup of another plomak starting at this moment may take the finished temporary before
    // its rename; the copy is then made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring temporary;
        bool complete = false;
        {
            UniqueFile file = CreateTemporary(roaming, n, &temporary);
            if (!file) {
                NoteFailure("a history file could not be written", roaming, GetLastError());
                return;
            }
            complete = WriteAll(file.get(), *bytes) && FlushFileBuffers(file.get());
            if (!complete) {
                NoteFailure("a history file could not be written", temporary, GetLastError());
            }
        }
        if (!complete || (replace && ReadHistoryFile(WideToAnsi(temporary)).empty())) {
            DeleteFileW(temporary.c_str());
            return;
        }
        if (replace) {
            ClearReadOnly(target);
        }
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
            const std::wstring original = AnsiToWide(oldPath);
            ClearReadOnly(original);
            if (!DeleteOwnFile(original)) {
                NoteFailure("a history file beside the program could not be removed once copied", original,
                            GetLastError());
            }
            return;
        }
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (error != ERROR_FILE_NOT_FOUND) {
            NoteFailure("a history file could not be put in place", target, error);
            return;
        }
    }
}

// Moves the old-place file into the roaming folder where both lie on one volume (a rename, which
// a kill cannot split); elsewhere, or when the move fails for another reason, copies it.
void BringIn(const std::string& oldPath, const std::string& newPath, const std::string& roaming, int n) {
    const std::wstring source = AnsiToWide(oldPath);
    // Before the move, so that a kill right after it cannot leave a read-only history file.
    ClearReadOnly(source);
    // Never MOVEFILE_COPY_ALLOWED: across volumes that is a copy under the history file's own name.
    if (MoveFileExW(source.c_str(), AnsiToWide(newPath).c_str(), MOVEFILE_WRITE_THROUGH)) {
        ClearReadOnly(AnsiToWide(newPath));
        return;
    }
    const DWORD error = GetLastError();
    // Another plomak brought it in meanwhile, or a new record took the number.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || FileExists(newPath)) {
        return;
    }
    CopyIntoPlace(oldPath, newPath, roaming, n, false);
}

}  // namespace

void BringInOldPlaceFiles(const std::string& currentDirectory, const std::string& roaming) {
    ErrorModeGuard quiet;
    RemoveLeftTemporaries(roaming);
    const std::vector<int> numbers = HistoryFileNumbers(JoinPath(currentDirectory, ""));
    if (!numbers.empty()) {
        // A fresh profile has no roaming folder yet.
        CreateFolders(roaming + HistoryFileName(numbers.front()));
    }
    const bool canTell = CipherAvailable();
    for (const int n : numbers) {
        const std::string oldPath = OldPlacePath(currentDirectory, n);
        const std::string newPath = roaming + HistoryFileName(n);
        const std::optional<long long> roamingSize = FileSizeOf(newPath);
        // A folder of that name counts as there too.
        const bool inRoaming = roamingSize || FileExists(newPath);
        // A roaming file gives way only when it is smaller than the original (what a killed copy
        // leaves is a part of it, down to nothing) and reads but holds no record; one as large or
        // larger is not read here, so that a start among backups costs no more than a look at the
        // sizes. One that cannot be read at the moment (locked by another program) is left: it may
        // well hold newer terms than the original.
        if (inRoaming) {
            const std::optional<long long> oldSize = FileSizeOf(oldPath);
            if (!roamingSize || !oldSize || *roamingSize >= *oldSize || !canTell || !ReadsWithoutRecord(newPath)) {
                continue;
            }
        }
        // A link in the old place leads to a file elsewhere, which is not the program's to take:
        // Wine would move that file itself, and delete it after a copy.
        if (LeadsElsewhere(AnsiToWide(oldPath))) {
            continue;
        }
        // With the library, an old-place file that reads but holds no record is another program's
        // file of that name, or damage, and stays where it is; without it nothing can be told, and it
        // comes as it is.
        if (!WithinHistorySize(oldPath) || (canTell && ReadsWithoutRecord(oldPath))) {
            continue;
        }
        if (inRoaming) {
            CopyIntoPlace(oldPath, newPath, roaming, n, true);
        } else {
            BringIn(oldPath, newPath, roaming, n);
        }
    }
}
