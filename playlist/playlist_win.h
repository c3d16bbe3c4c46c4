#pragma once
// The playlist of this run, its hand-over to a player and its removal. Several copies of the
// program may run at once: each writes a playlist of its own and holds it, so that no other one
// deletes or replaces it while any player can still read it.
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/system_win.h"
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// Reads PlaylistRemovalTimings (RemovePlaylist); writes no process-wide variable.

// A playlist WritePlaylist wrote, held by its value: the handle reads only and shares reading and
// writing but no delete, so players open the file while no other copy of the program deletes or
// replaces it. The value going lets go of the file, which stays for the next start to remove.
struct Playlist {
    std::string path;
    UniqueFile hold;
    FileIdentity identity;  // of the file written, which a removal deletes and no other
    // True for a whole playlist, written and held.
    explicit operator bool() const { return hold.valid(); }
};

// Where the first playlist goes: "temp.m3u8" in ExecutableFolder.
std::string PlaylistPath();

// Writes the playlist of the matches (paths below the search root, as in MatchList) under the
// first playlist name (playlist_name.h) beside the executable that it can make its own, or, when
// none can be written there, in the folder "plomak" of the user's temporary folder under the same
// rules. A name is taken while another run or a player holds its file, or when it is a folder,
// read-only or a link. A relative search root is named from the current directory. Gives the
// playlist, held, when the whole playlist is there; else an empty one. A write that fails or stops
// short (a full disk) leaves nothing.
[[nodiscard]] Playlist WritePlaylist(const std::string& searchRoot, const PathStore& matches);

// Deletes every playlist beside the executable and in the temporary folder's "plomak" that nobody
// holds, when it is an ordinary file (not hidden, system, read-only, a link or a folder). At start
// this removes what earlier runs left.
void DeleteLeftoverPlaylists();

// Starts vlcrun.exe from the current directory with the playlist's path as its parameter, or,
// without it, lets the shell open the playlist with the program registered for ".m3u8". False when
// nothing could be started (no vlcrun.exe and no program for ".m3u8", or the start failed).
[[nodiscard]] bool LaunchPlayer(const Playlist& playlist);

// Tells the user that no player could be started (kNoPlayerText) in a message box owned by owner
// (the dialog), and returns once it is closed.
void TellNoPlayer(HWND owner);

// Waits 45 s for the player to read the playlist, then lets go of it and deletes it, retrying
// every 500 ms while that same file is still there, for at most 10 minutes. Deletes nothing for an
// empty playlist.
void RemovePlaylist(Playlist playlist);

// The waits of RemovePlaylist, so that a test can make them short.
struct RemovalTimings {
    DWORD firstWaitMs;
    DWORD retryWaitMs;
    int maxDeletes;
};
constexpr RemovalTimings kRemovalTimings{45000, 500, 1200};
void RemovePlaylistWith(Playlist playlist, const RemovalTimings& timings);
// What RemovePlaylist waits: kRemovalTimings, unless a test build of the program sets others.
extern RemovalTimings PlaylistRemovalTimings;
