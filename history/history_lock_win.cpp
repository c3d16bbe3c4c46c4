#include "history/history_lock_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"

#include <windows.h>


namespace {

// The count is the file's first eight bytes, little-endian; an empty file counts 0.
std::optional<unsigned long long> ReadCount(HANDLE file) {
    unsigned char bytes[8] = {};
    DWORD read = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, bytes, sizeof bytes, &read, &at)) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF) {
            NoteFailure("the history lock's count of edits could not be read", "", error);
            return std::nullopt;
        }
    }
    if (read != 0 && read != sizeof bytes) {
        NoteFailure("the history lock's count of edits is cut short");
        return std::nullopt;
    }
    unsigned long long count = 0;
    for (int i = 7; i >= 0; --i) {
        count = (count << 8) | bytes[i];
    }
    return count;
}

}  // namespace

// Opens the lock file that the name itself holds, or makes it; the last error when neither could
// be done. A link under the name (to a file, to a folder, or to nothing) is never the lock: what it
// leads to is not the program's, and is never opened for writing.
DWORD HistoryLock::Open(const std::wstring& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // No sharing is what locks. A lock file left read-only still opens for reading.
        writable_ = true;
        file_ = OpenOwnFile(path, GENERIC_READ | GENERIC_WRITE, 0);
        DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            writable_ = false;
            file_ = OpenOwnFile(path, GENERIC_READ, 0);
            error = file_ ? ERROR_SUCCESS : GetLastError();
            if (file_) {
                NoteFailure("the history lock cannot be written: edits are not counted", path, ERROR_ACCESS_DENIED);
            }
        }
        if (error != ERROR_FILE_NOT_FOUND) {
            return error;
        }
        // Made only where the name holds nothing at all: a new file is never made through a link,
        // not even one that leads nowhere.
        writable_ = true;
        file_.reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        error = file_ ? ERROR_SUCCESS : GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return error;
        }
        // Another plomak made it meanwhile (then it is looked at once more), or it is a link that
        // leads nowhere.
    }
    return ERROR_CANT_ACCESS_FILE;
}

HistoryLock::HistoryLock(const std::string& roaming, unsigned long waitMs) {
    const std::string path = roaming + kHistoryLockName;
    CreateFolders(path);
    const std::wstring widePath = AnsiToWide(path);
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    ErrorModeGuard quiet;
    for (;;) {
        const DWORD error = Open(widePath);
        if (file_) {
            return;
        }
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || GetTickCount64() >= deadline) {
            NoteFailure("the history lock could not be taken", path, error);
            return;
        }
        Sleep(2);
    }
}

std::optional<unsigned long long> HistoryLock::EditCount() const {
    if (!file_ || !writable_) {
        return std::nullopt;
    }
    return ReadCount(file_.get());
}

std::optional<unsigned long long> HistoryLock::CountEdit() {
    std::optional<unsigned long long> count = EditCount();
    if (!count) {
        return std::nullopt;
    }
    ++*count;
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(*count >> (8 * i));
    }
    DWORD written = 0;
    OVERLAPPED at{};
    if (!WriteFile(file_.get(), bytes, sizeof bytes, &written, &at) || written != sizeof bytes) {
        NoteFailure("the history lock's count of edits could not be written", "", GetLastError());
        // A count that may be half-written can no longer tell edits apart.
        writable_ = false;
        return std::nullopt;
    }
    return count;
}

std::optional<unsigned long long> HistoryEditCountNow(const std::string& roaming) {
    ErrorModeGuard quiet;
    UniqueFile file = OpenOwnFile(AnsiToWide(roaming + kHistoryLockName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!file) {
        // No lock file yet is no edit yet; one held, unreadable or a link cannot tell.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return 0;
        }
        NoteFailure("the history lock's count of edits could not be read", roaming + kHistoryLockName, error);
        return std::nullopt;
    }
    return ReadCount(file.get());
}
