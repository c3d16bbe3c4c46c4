#pragma once
// The folder the release_unpack step unpacked the release zip into, for the tests that run on it.
#include <windows.h>

#include <algorithm>
#include <string>

namespace releasetest {

// Windows path (drive Z:) in this process's code page. ctest hands it over as a Unix path in
// PLOMAK_RELEASE_FOLDER.
inline std::string ReleaseFolder() {
    // The wide form: under UTF-8 Wine's GetEnvironmentVariableA stops after as many bytes as the
    // value has UTF-16 units, cutting a value with letters outside ASCII short.
    wchar_t wide[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PLOMAK_RELEASE_FOLDER", wide, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    char buffer[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
    std::string folder = "Z:" + std::string(buffer);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

}  // namespace releasetest
