#pragma once
// The lock every plomak of the user takes before it reads history files to change them and while
// it writes them, so that no edit works from records another one is replacing.
// Uses no process-wide variable.
#include "base/handle_win.h"

#include <optional>
#include <string>

// How long an edit waits for another plomak to let go: holders keep the lock for one read of the
// history and one write, far below this even with thousands of files.
constexpr unsigned long kHistoryLockWaitMs = 5000;

// The name of the lock file in the roaming folder.
constexpr char kHistoryLockName[] = "plomak.lock";

// The lock file, open without any sharing for as long as the object lives: every other open of it
// fails, whichever session or machine (a redirected roaming folder on a share) tries, and the
// system closes it when its holder ends in any way, a kill included. The file stays; it holds
// the count of the edits made under it, and is no history file.
class HistoryLock {
public:
    // Waits at most waitMs while another plomak holds it. Creates the roaming folder (its path
    // ends in a backslash) when missing.
    HistoryLock(const std::string& roaming, unsigned long waitMs);
    // False when it could not be had: held by another for longer than the wait, or the lock file
    // cannot be opened at all (a folder of that name, a roaming folder that cannot be written), or
    // the name holds a link or reparse point (to a file, a folder, or nothing), which is never
    // followed: the edit then goes on without the lock, as for a folder of that name.
    bool Held() const { return file_.valid(); }
    // The count of edits that the lock file holds; nothing when it is not held, or the count
    // cannot be kept (a read-only lock file).
    std::optional<unsigned long long> EditCount() const;
    // Counts one more edit; the new count, or nothing as above.
    std::optional<unsigned long long> CountEdit();

private:
    DWORD Open(const std::wstring& path);

    UniqueFile file_;
    bool writable_ = false;
};

// The count of edits the lock file holds at this moment, read without taking the lock; nothing
// while a plomak holds it or when it cannot be read.
std::optional<unsigned long long> HistoryEditCountNow(const std::string& roaming);
