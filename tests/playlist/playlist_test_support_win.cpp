/*
 * Prepares the launcher and the shared search state for the playlist tests, and watches the disk
 * for results. Placing and configuring the launcher must come before the launch, since its
 * settings travel in the inherited environment.
 */
#include "tests/playlist/playlist_test_support_win.h"

#include "base/handle_win.h"
#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "tests/e2e/driver_win.h"

#include <stdexcept>

namespace playlisttest {

void PlaceLauncher(const std::string& folder, const std::string& name) {
    const std::string target = folder + "\\" + name;
    // FALSE lets the copy replace an earlier one. A failure throws at once, rather than leaving a
    // test to wait for a record that cannot come.
    if (!CopyFileA(PLOMAK_LAUNCHER_EXE, target.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy the launcher to " + target);
    }
}

void ConfigureLauncher(const std::string& recordBase, int holdMs, const char* open) {
    SetEnvironmentVariableA("PLOMAK_LAUNCHER_RECORD", recordBase.c_str());
    SetEnvironmentVariableA("PLOMAK_LAUNCHER_HOLD_MS", std::to_string(holdMs).c_str());
    SetEnvironmentVariableA("PLOMAK_LAUNCHER_OPEN", open);
}

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
    return e2e::WaitUntil([&] { return e2e::PathExists(path); }, timeoutMs);
}

std::vector<std::string> PlaylistsIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const UniqueFind find(FindFirstFileA((folder + "\\*.m3u8").c_str(), &found));
    if (find) {
        // FindFirstFileA has already filled in the first match, so it is taken before asking for
        // the next.
        do {
            names.emplace_back(found.cFileName);
        } while (FindNextFileA(find.get(), &found));
    }
    return names;
}

void SetMatches(const std::string& root, const std::vector<std::string>& entries) {
    SearchRoot = root;
    MatchList.Clear();
    for (const std::string& entry : entries) {
        MatchList.Append(entry);
    }
}

}  // namespace playlisttest
