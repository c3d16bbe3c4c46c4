#include "history/history_win.h"

#include "base/handle_win.h"

#include <windows.h>

bool FileExists(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) {
        return false;
    }
    // The whole path is asked for: a cut path can name a parent folder that exists.
    ErrorModeGuard quiet;
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Not yet built: loading and backup come with the history files.
void LoadHistory() {}
void BackupHistory() {}
