#include "history/history_files_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "history/history.h"

#include <algorithm>

namespace {

constexpr long long kMaxHistoryFileSize = 64LL * 1024 * 1024;

}  // namespace

std::optional<std::string> ReadHistoryBytes(const std::string& path) { return ReadWholeFile(path, kMaxHistoryFileSize); }

std::vector<int> HistoryFileNumbers(const std::string& folder) {
    std::vector<int> numbers;
    ErrorModeGuard quiet;
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW(AnsiToWide(folder + "plomak.*").c_str(), &entry));
    if (!find) {
        return numbers;
    }
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            continue;
        }
        if (const std::optional<int> n = HistoryFileNumber(WideToAnsi(entry.cFileName))) {
            numbers.push_back(*n);
        }
    } while (FindNextFileW(find.get(), &entry));
    std::sort(numbers.begin(), numbers.end());
    // One number under two letter cases (a case-sensitive folder) is one file to the program.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string OldPlacePath(const std::string& currentDirectory, int n) {
    return JoinPath(currentDirectory, HistoryFileName(n));
}

void BringInOldPlaceFiles(const std::string& currentDirectory, const std::string& roaming) {
    for (int n = 1;; ++n) {
        const std::string oldPath = OldPlacePath(currentDirectory, n);
        const std::string newPath = roaming + HistoryFileName(n);
        const bool inRoaming = FileExists(newPath);
        if (!inRoaming && !FileExists(oldPath)) {
            break;
        }
        if (!inRoaming) {
            // A fresh profile has no roaming folder yet; the move needs it.
            CreateFolders(newPath);
            ErrorModeGuard quiet;
            // The load ends at the first number the roaming folder lacks; later files wait for it.
            if (!MoveFileA(oldPath.c_str(), newPath.c_str()) && !FileExists(newPath)) {
                break;
            }
        }
    }
}
