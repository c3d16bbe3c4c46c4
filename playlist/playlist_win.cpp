#include "playlist/playlist_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "playlist/no_player.h"
#include "playlist/playlist_name.h"
#include "playlist/playlist_text.h"

#include <shellapi.h>

#include <vector>

RemovalTimings PlaylistRemovalTimings = kRemovalTimings;

namespace {

// Attributes that mark a file which a delete of this program leaves alone.
constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
// Names that are never written into: the write would go to a folder, past a read-only mark, or
// through a link to a file that is not a playlist.
constexpr DWORD kNotWritable = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
constexpr size_t kPieceBytes = 256 * 1024;

bool IsOrdinary(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0; }

// The open file goes when its last handle is closed.
bool DeleteWhenClosed(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Deletes the file at path when it is an ordinary file that nobody holds against deletion and,
// with only, that very file. The check and the delete go through one handle: the name cannot
// change its file between them.
bool DeleteOrdinary(const std::string& path, const FileIdentity* only) {
    UniqueFile file(CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    // A file with another name too (a hard link) was not made by this program.
    if (!file || !GetFileInformationByHandle(file.get(), &info) || !IsOrdinary(info.dwFileAttributes) ||
        info.nNumberOfLinks != 1 || !NamesItself(file.get(), AnsiToWide(path))) {
        return false;
    }
    if (only && !(FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow} == *only)) {
        return false;
    }
    return DeleteWhenClosed(file.get());
}

// True while path still names that file as an ordinary file, which a delete may yet remove.
bool StillThere(const std::string& path, const FileIdentity& identity) {
    FileIdentity now;
    return IsOrdinary(GetFileAttributesA(path.c_str())) && IdentityOf(AnsiToWide(path), now) && now == identity;
}

// The folder of this program's own in the user's temporary folder, ending in a backslash; empty
// when the system names none or its name does not survive the ANSI code page. A folder of its own,
// so that the start-up deletion never takes another program's "temp.m3u8" there.
std::string TemporaryFolder() {
    wchar_t wide[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, wide);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    const std::wstring folder(wide, length);
    const std::string ansi = WideToAnsi(folder);
    return IsExactAnsi(folder, ansi) ? FolderWithOneBackslash(ansi) + "plomak\\" : std::string();
}

std::vector<std::string> PlaylistFolders() {
    std::vector<std::string> folders{ExecutableFolder()};
    const std::string temporary = TemporaryFolder();
    if (!temporary.empty() && !SameIgnoringAsciiCase(temporary, folders.front())) {
        folders.push_back(temporary);
    }
    return folders;
}

enum class Outcome { Written, NameTaken, FolderFailed };

// Writes the whole playlist at path and holds it. The writing handle shares reading only and
// refuses deletion, so from its creation to the end of the run no other copy of the program takes
// the file: an open for writing fails against every handle it holds.
Outcome WriteAt(const std::string& path, const std::string& searchRoot, const std::string& currentDirectory,
                const PathStore& matches, Playlist& written) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotWritable) != 0) {
        return Outcome::NameTaken;
    }
    // A leftover that nobody holds gives its name back. An ordinary one is deleted and the playlist
    // made anew, so that nothing is ever written through a link that the system shows as a file
    // (Wine shows a Unix link to a file so); a hidden or system one, which a delete of this program
    // leaves, is cut to length 0 and written in place.
    if (IsOrdinary(attributes)) {
        if (!DeleteOrdinary(path, nullptr)) {
            return Outcome::NameTaken;
        }
        attributes = INVALID_FILE_ATTRIBUTES;
    }
    const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                existing ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // The name is there but another holds it, or it is a link, or it cannot be written (a link
        // that leads nowhere is not shown, but takes the name); or the folder takes no new file.
        const bool taken = existing || error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           error == ERROR_SHARING_VIOLATION || FileExists(path);
        if (!taken) {
            NoteFailure("the playlist cannot be created", path, error);
        }
        return taken ? Outcome::NameTaken : Outcome::FolderFailed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & kNotWritable) != 0 ||
        info.nNumberOfLinks != 1 || !NamesItself(file.get(), AnsiToWide(path))) {
        // Another name of the same file (a hard link) would change with it; a link is not ours.
        return Outcome::NameTaken;
    }
    long long expected = 0;
    bool whole = SetEndOfFile(file.get()) &&
                 EmitPlaylist(
                     searchRoot, matches, kPieceBytes,
                     [&](std::string_view piece) {
                         expected += static_cast<long long>(piece.size());
                         return WriteAll(file.get(), piece);
                     },
                     currentDirectory);
    LARGE_INTEGER size{};
    whole = whole && GetFileSizeEx(file.get(), &size) && size.QuadPart == expected;
    FileIdentity identity;
    whole = whole && IdentityOfOpenFile(file.get(), identity);
    if (!whole) {
        // The chain stops at the call that failed: the last error is that call's.
        NoteFailure("the playlist cannot be written whole", path, GetLastError());
        // A cut playlist is never handed over; the folder is most likely full.
        DeleteWhenClosed(file.get());
        return Outcome::FolderFailed;
    }
    // From writing to reading without a moment in which nobody holds the file: a handle that lets
    // the writer be is opened first, then the one that is kept (Playlist), which shares no delete.
    UniqueFile bridge(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!bridge) {
        DeleteWhenClosed(file.get());
        return Outcome::NameTaken;
    }
    file.reset();
    UniqueFile hold(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    bridge.reset();
    FileIdentity held;
    if (!hold || !IdentityOfOpenFile(hold.get(), held) || !(held == identity)) {
        hold.reset();
        DeleteOrdinary(path, &identity);
        return Outcome::NameTaken;
    }
    written.path = path;
    written.hold = std::move(hold);
    written.identity = identity;
    return Outcome::Written;
}

void DeleteUnheldPlaylists(const std::string& folder) {
    WIN32_FIND_DATAA found;
    UniqueFind find(FindFirstFileA((folder + "temp*.m3u8").c_str(), &found));
    if (!find) {
        return;
    }
    std::vector<std::string> names;
    do {
        if (IsPlaylistFileName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileA(find.get(), &found));
    find.reset();
    for (const std::string& name : names) {
        DeleteOrdinary(folder + name, nullptr);
    }
}

}  // namespace

std::string PlaylistPath() { return ExecutableFolder() + PlaylistFileName(1); }

Playlist WritePlaylist(const std::string& searchRoot, const PathStore& matches) {
    ErrorModeGuard quiet;
    Playlist playlist;
    // A relative folder is named in the playlist from the directory it was searched in.
    const std::string currentDirectory = CurrentDirectory();
    for (const std::string& folder : PlaylistFolders()) {
        // The temporary folder's own folder is made when first needed, and stays: removed, it could
        // vanish under another copy that is about to write in it.
        CreateDirectoryA(folder.c_str(), nullptr);
        for (int number = 1; number <= kPlaylistNames; ++number) {
            const Outcome outcome =
                WriteAt(folder + PlaylistFileName(number), searchRoot, currentDirectory, matches, playlist);
            if (outcome == Outcome::Written) {
                return playlist;
            }
            if (outcome == Outcome::FolderFailed) {
                break;
            }
        }
    }
    NoteFailure("no playlist could be written, no player is started");
    return playlist;
}

void DeleteLeftoverPlaylists() {
    ErrorModeGuard quiet;
    for (const std::string& folder : PlaylistFolders()) {
        DeleteUnheldPlaylists(folder);
    }
}

bool LaunchPlayer(const Playlist& playlist) {
    const std::string& path = playlist.path;
    // The bare name: the system looks for it in the current directory. The parameter is the
    // path as it is, spaces and all, without quotes.
    const bool launcher = FileExists("vlcrun.exe");
    const HINSTANCE result = launcher ? ShellExecuteA(nullptr, "open", "vlcrun.exe", path.c_str(), nullptr, SW_SHOW)
                                      : ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
    // Above 32 when something was started; else the shell's own error value (SE_ERR_NOASSOC and
    // the like), which says more than the last error the shell leaves (Wine leaves 193 for a
    // missing association).
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) {
        return true;
    }
    NoteFailure(launcher ? "vlcrun.exe cannot be started for the playlist" : "no program opens the playlist", path,
                static_cast<DWORD>(code));
    return false;
}

void TellNoPlayer(HWND owner) { MessageBoxA(owner, kNoPlayerText, PLOMAK_TITLE, MB_ICONWARNING | MB_OK); }

void RemovePlaylist(Playlist playlist) { RemovePlaylistWith(std::move(playlist), PlaylistRemovalTimings); }

void RemovePlaylistWith(Playlist playlist, const RemovalTimings& timings) {
    Sleep(timings.firstWaitMs);
    ErrorModeGuard quiet;
    const bool written = playlist.hold.valid();
    playlist.hold.reset();
    // A player may hold the file for minutes; the bound only ends a wait that cannot succeed. A
    // file that no delete of this program removes (hidden, system, read-only), or that is no longer
    // this run's, ends it at once.
    for (int deletes = 0; deletes < timings.maxDeletes; ++deletes) {
        if (written) {
            DeleteOrdinary(playlist.path, &playlist.identity);
        }
        Sleep(timings.retryWaitMs);
        if (!written || !StillThere(playlist.path, playlist.identity)) {
            return;
        }
    }
}
