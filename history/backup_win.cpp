#include "history/backup_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "cipher/cipher_import_win.h"
#include "history/history.h"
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

// A history file to copy, with its bytes when they could be read.
struct BackupSource {
    int number = 0;
    std::optional<std::string> bytes;
    DWORD error = ERROR_SUCCESS;  // why the bytes could not be read
};

// Every history file of the roaming folder as it is now, whatever numbers are missing. With the
// cipher library, a file that reads but holds no record (an empty or damaged one) is no history and
// is left out; without it a record cannot be told from damage, and every file counts. A file that
// cannot be read at the moment (locked) counts either way: it may hold a record; one too large for a
// history file does not.
std::vector<BackupSource> FilesToCopy(const std::string& roaming) {
    const bool canTell = CipherAvailable();
    std::vector<BackupSource> sources;
    for (const int n : HistoryFileNumbers(roaming)) {
        const std::string path = roaming + HistoryFileName(n);
        BackupSource source{n, ReadHistoryBytes(path)};
        source.error = source.bytes ? ERROR_SUCCESS : GetLastError();
        if (source.bytes ? canTell && ReadHistoryFile(path).empty() : !WithinHistorySize(path)) {
            continue;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

}  // namespace

BackupResult CopyHistoryToCurrentDirectory() {
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    const std::vector<BackupSource> sources = FilesToCopy(roaming);
    BackupResult result;
    result.total = static_cast<int>(sources.size());
    // There the copies would be the history files themselves.
    if (SameFolder(currentDirectory, roaming)) {
        return result;
    }
    for (const BackupSource& source : sources) {
        const std::string copy = OldPlacePath(currentDirectory, source.number);
        if (!source.bytes) {
            NoteFailure("a history file could not be read for the backup", roaming + HistoryFileName(source.number),
                        source.error);
            ++result.failed;
        } else if (!ReplaceFileContent(copy, *source.bytes)) {
            NoteFailure("a history file could not be copied", copy, GetLastError());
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
