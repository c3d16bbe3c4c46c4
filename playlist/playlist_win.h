#pragma once
// The playlist of this run, its hand-over to a player and its removal. Several copies of the
// program may run at once: each writes a playlist of its own and holds it, so that no other one
// deletes or replaces it while any player can still read it.
#include "base/system_win.h"
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// The playlist this run wrote; before a write, "temp.m3u8" in ExecutableFolder.
std::string PlaylistPath();

// Writes the playlist of the matches (paths below the search root, as in MatchList) under the
// first playlist name (playlist_name.h) beside the executable that it can make its own, or, when
// none can be written there, in the folder "plomak" of the user's temporary folder under the same
// rules. A name is taken
// while another run or a player holds its file, or when it is a folder, read-only or a link. A
// relative search root is named from the current directory. True when the whole playlist is there;
// it then stays held, open to readers and writers but to no delete, until RemovePlaylist or
// DeletePlaylist. A write that fails or stops short (a full disk) leaves nothing.
bool WritePlaylist(const std::string& searchRoot, const PathStore& matches);

// Lets go of this run's playlist and deletes every playlist beside the executable and in the
// temporary folder's "plomak" that nobody holds, this run's included, when it is an ordinary file (not
// hidden, system, read-only, a link or a folder). At start this removes what earlier runs left.
void DeletePlaylist();

// Starts vlcrun.exe from the current directory with PlaylistPath as its parameter, or, without
// it, lets the shell open the playlist with the program registered for ".m3u8".
void LaunchPlayer();

// Waits 45 s for the player to read the playlist, then lets go of it and deletes it, retrying
// every 500 ms while that same file is still there, for at most 10 minutes. Deletes nothing when
// this run wrote no playlist.
void RemovePlaylist();

// The waits of RemovePlaylist, so that a test can make them short.
struct RemovalTimings {
    DWORD firstWaitMs;
    DWORD retryWaitMs;
    int maxDeletes;
};
constexpr RemovalTimings kRemovalTimings{45000, 500, 1200};
void RemovePlaylistWith(const RemovalTimings& timings);
// What RemovePlaylist waits: kRemovalTimings, unless a test build of the program sets others.
extern RemovalTimings PlaylistRemovalTimings;
