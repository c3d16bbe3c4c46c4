#include "history/history_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "history/history_files_win.h"

#include <windows.h>

namespace {

// One folder under two spellings (drive letters, short names, letter case) is found by identity.
bool SameFolder(const std::string& a, const std::string& b) {
    FileIdentity first;
    FileIdentity second;
    if (IdentityOf(AnsiToWide(a), first) && IdentityOf(AnsiToWide(b), second)) {
        return first == second;
    }
    return FolderMatches(JoinPath(a, ""), JoinPath(b, ""));
}

}  // namespace

BackupResult CopyHistoryToCurrentDirectory() {
    BackupResult result;
    result.total = static_cast<int>(HistorySlots.size());
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    // There the copies would be the history files themselves.
    if (SameFolder(currentDirectory, roaming)) {
        return result;
    }
    for (const int n : HistorySlots) {
        const std::optional<std::string> bytes = ReadHistoryBytes(roaming + HistoryFileName(n));
        if (!bytes || !ReplaceFileContent(OldPlacePath(currentDirectory, n), *bytes)) {
            ++result.failed;
        }
    }
    return result;
}

void BackupHistory() {
    const BackupResult result = CopyHistoryToCurrentDirectory();
    const UINT icon = result.failed ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxA(nullptr, BackupOutcomeText(result.failed, result.total).c_str(), ExecutableName().c_str(),
                MB_OK | icon);
}
