#include "history/history_lock_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"

#include <windows.h>


namespace {

// The count is the file's first eight bytes, little-endian; an empty file counts 0.
std::optional<unsigned long long> ReadCount(HANDLE file) {
    unsigned char bytes[8] = {};
    DWORD read = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, bytes, sizeof bytes, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
        return std::nullopt;
    }
    if (read != 0 && read != sizeof bytes) {
        return std::nullopt;
    }
    unsigned long long count = 0;
    for (int i = 7; i >= 0; --i) {
        count = (count << 8) | bytes[i];
    }
    return count;
}

}  // namespace

HistoryLock::HistoryLock(const std::string& roaming, unsigned long waitMs) {
    const std::string path = roaming + kHistoryLockName;
    CreateFolders(path);
    const std::wstring widePath = AnsiToWide(path);
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    ErrorModeGuard quiet;
    for (;;) {
        // No sharing is what locks. A lock file left read-only still opens for reading.
        writable_ = true;
        file_.reset(CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            writable_ = false;
            file_.reset(CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
            error = file_ ? ERROR_SUCCESS : GetLastError();
        }
        if (file_ || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) ||
            GetTickCount64() >= deadline) {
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
        // A count that may be half-written can no longer tell edits apart.
        writable_ = false;
        return std::nullopt;
    }
    return count;
}

std::optional<unsigned long long> HistoryEditCountNow(const std::string& roaming) {
    ErrorModeGuard quiet;
    UniqueFile file(CreateFileW(AnsiToWide(roaming + kHistoryLockName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file) {
        // No lock file yet is no edit yet; one held or unreadable cannot tell.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional<unsigned long long>(0) : std::nullopt;
    }
    return ReadCount(file.get());
}
