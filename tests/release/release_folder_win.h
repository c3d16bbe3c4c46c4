#pragma once
// The folder the release_unpack step unpacked the release zip into, for the tests that run on it.
#include <windows.h>

#include <algorithm>
#include <string>

namespace releasetest {

// Windows path (drive Z:) in this process's code page. ctest hands it over as a Unix path in
// PLOMAK_RELEASE_FOLDER; Wine turns the environment's UTF-8 into the code page, so a letter
// outside ASCII arrives as the byte the A functions expect.
inline std::string ReleaseFolder() {
    char buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("PLOMAK_RELEASE_FOLDER", buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) {
        return {};
    }
    std::string folder = "Z:" + std::string(buffer, length);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

}  // namespace releasetest
