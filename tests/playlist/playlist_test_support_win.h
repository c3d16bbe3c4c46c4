#pragma once
// What the playlist tests under Wine share: the test launcher and waiting for what it records.
#include <windows.h>

#include <string>
#include <vector>

namespace playlisttest {

// Copies the test launcher into folder as vlcrun.exe (or under another name).
void PlaceLauncher(const std::string& folder, const std::string& name = "vlcrun.exe");

// The launcher started from now on records to this base (files .tail .m3u8 .done .released),
// opens the playlist in that way ("read", "read-write" or "exclusive": tests/launcher) and holds it
// open this long.
void ConfigureLauncher(const std::string& recordBase, int holdMs = 0, const char* open = "read");

// True when the file appeared within the time.
bool WaitForFile(const std::string& path, DWORD timeoutMs);

// The names of the playlists (any ".m3u8") in a folder, in listing order.
std::vector<std::string> PlaylistsIn(const std::string& folder);

// SearchRoot and MatchList as a search leaves them.
void SetMatches(const std::string& root, const std::vector<std::string>& entries);

}  // namespace playlisttest

namespace playlisttest {


}  // namespace playlisttest
