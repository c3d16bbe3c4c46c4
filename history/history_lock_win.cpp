#include "history/history_lock_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"

#include <windows.h>

HistoryLock::HistoryLock(const std::string& roaming, unsigned long waitMs) {
    const std::string path = roaming + kHistoryLockName;
    CreateFolders(path);
    const std::wstring widePath = AnsiToWide(path);
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    ErrorModeGuard quiet;
    for (;;) {
        // Read access alone: a lock file left read-only still opens. No sharing is what locks.
        file_.reset(CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_) {
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
            return;
        }
        if (GetTickCount64() >= deadline) {
            return;
        }
        Sleep(2);
    }
}
