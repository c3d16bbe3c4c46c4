#pragma once
// What the playlist tests under Wine share: the test launcher and waiting for what it records.
#include <windows.h>

#include <string>

namespace playlisttest {

// Copies the test launcher into folder as vlcrun.exe (or under another name).
void PlaceLauncher(const std::string& folder, const std::string& name = "vlcrun.exe");

// The launcher started from now on records to this base (files .tail .m3u8 .done .released)
// and holds the playlist open this long.
void ConfigureLauncher(const std::string& recordBase, int holdMs = 0);

// True when the file appeared within the time.
bool WaitForFile(const std::string& path, DWORD timeoutMs);

}  // namespace playlisttest

namespace playlisttest {


}  // namespace playlisttest
