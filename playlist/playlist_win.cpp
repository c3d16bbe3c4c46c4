#include "playlist/playlist_win.h"

#include "base/handle_win.h"
#include "base/system_win.h"
#include "playlist/playlist_text.h"

#include <shellapi.h>

#include <vector>

namespace {

// Attributes that mark a file which a delete of this program leaves alone.
constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_READONLY;

bool IsOrdinaryFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
}

void WriteBytes(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    // A failed write (a full disk) is not reported; the later parts are still tried.
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

std::string PlaylistPath() { return ExecutableFolder() + "temp.m3u8"; }

void WritePlaylist(const std::string& searchRoot, const PathStore& matches) {
    const std::string path = PlaylistPath();
    ErrorModeGuard quiet;
    // Not shared while it is written; an existing file is kept (hidden one included) and cut to length 0.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return;
    }
    SetEndOfFile(file.get());
    const std::string prefix = PlaylistFolderPrefix(searchRoot);
    std::string chunk(kPlaylistHeader);
    constexpr size_t kChunkBytes = 256 * 1024;
    for (size_t i = 0; i < matches.size(); ++i) {
        AppendPlaylistEntry(chunk, prefix, matches[i]);
        if (chunk.size() >= kChunkBytes) {
            WriteBytes(file.get(), chunk);
            chunk.clear();
        }
    }
    if (!chunk.empty()) {
        WriteBytes(file.get(), chunk);
    }
}

void DeletePlaylist() {
    const std::string path = PlaylistPath();
    ErrorModeGuard quiet;
    if (IsOrdinaryFile(path)) {
        DeleteFileA(path.c_str());
    }
}

void LaunchPlayer() {
    const std::string path = PlaylistPath();
    // The bare name: the system looks for it in the current directory. The parameter is the
    // path as it is, spaces and all, without quotes.
    if (FileExists("vlcrun.exe")) {
        ShellExecuteA(nullptr, "open", "vlcrun.exe", path.c_str(), nullptr, SW_SHOW);
    } else {
        ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
    }
}

void RemovePlaylist(HWND dialog) { RemovePlaylistWith(dialog, kRemovalTimings); }

void RemovePlaylistWith(HWND dialog, const RemovalTimings& timings) {
    ShowWindow(dialog, SW_HIDE);
    Sleep(timings.firstWaitMs);
    const std::string path = PlaylistPath();
    // A player may hold the file for minutes; the bound only ends a wait that cannot succeed,
    // and a file that no delete of this program removes (hidden, system, read-only, a folder)
    // ends it at once.
    for (int deletes = 0; deletes < timings.maxDeletes; ++deletes) {
        DeletePlaylist();
        Sleep(timings.retryWaitMs);
        ErrorModeGuard quiet;
        if (!FileExists(path) || !IsOrdinaryFile(path)) {
            return;
        }
    }
}
