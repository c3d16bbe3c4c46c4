#pragma once
// The playlist beside the executable and its hand-over to a player.
#include "base/system_win.h"
#include "scan/path_store.h"

#include <windows.h>

#include <string>

// ExecutableFolder and "temp.m3u8": the one path used for every operation on the playlist.
std::string PlaylistPath();

// Writes the playlist of the matches (paths below the search root, as in MatchList) at
// PlaylistPath. A file that cannot be opened for writing stays as it was.
void WritePlaylist(const std::string& searchRoot, const PathStore& matches);

// Deletes the playlist when it is an ordinary file (not hidden, system, read-only or a folder).
void DeletePlaylist();

// Starts vlcrun.exe from the current directory with PlaylistPath as its parameter, or, without
// it, lets the shell open the playlist with the program registered for ".m3u8".
void LaunchPlayer();

// Hides the dialog, waits 45 s for the player to read the playlist, then deletes it, retrying
// every 500 ms while it is still there, for at most 10 minutes.
void RemovePlaylist(HWND dialog);

// The waits of RemovePlaylist, so that a test can make them short.
struct RemovalTimings {
    DWORD firstWaitMs;
    DWORD retryWaitMs;
    int maxDeletes;
};
constexpr RemovalTimings kRemovalTimings{45000, 500, 1200};
void RemovePlaylistWith(HWND dialog, const RemovalTimings& timings);
