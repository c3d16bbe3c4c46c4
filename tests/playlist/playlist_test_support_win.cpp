#include "tests/playlist/playlist_test_support_win.h"

#include "tests/e2e/driver_win.h"

#include <stdexcept>

namespace playlisttest {

void PlaceLauncher(const std::string& folder, const std::string& name) {
    const std::string target = folder + "\\" + name;
    if (!CopyFileA(PLOMAK_LAUNCHER_EXE, target.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy the launcher to " + target);
    }
}

void ConfigureLauncher(const std::string& recordBase, int holdMs) {
    SetEnvironmentVariableA("PLOMAK_LAUNCHER_RECORD", recordBase.c_str());
    SetEnvironmentVariableA("PLOMAK_LAUNCHER_HOLD_MS", std::to_string(holdMs).c_str());
}

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
    return e2e::WaitUntil([&] { return e2e::PathExists(path); }, timeoutMs);
}

}  // namespace playlisttest
