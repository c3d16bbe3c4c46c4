#include "base/system_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/handle_win.h"
#include "base/path.h"

#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace {

// Asks fill for the text with a buffer of a given size until it fits. fill answers the length of
// the text without its terminator, a length of at least the size when the buffer is too small
// (the system answers either the size or the size needed), or 0 on failure.
template <typename Fill>
std::wstring GrowingText(Fill fill) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(std::max<size_t>(buffer.size() * 2, static_cast<size_t>(length) + 1));
    }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "\\?\" and "\\.\", with either separator, as the system takes them.
bool IsSystemForm(std::string_view path) {
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == '?' || path[2] == '.') &&
           IsSeparator(path[3]);
}

}  // namespace

std::wstring FullPathOf(const std::wstring& path) {
    return GrowingText(
        [&path](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path.c_str(), size, buffer, nullptr); });
}

std::string ExecutablePath() {
    // In UTF-16: the ANSI form is cut at the buffer's size in bytes, before a UTF-8 path ends.
    return WideToAnsi(GrowingText([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }));
}

std::string ExecutableFolder() { return std::string(FolderOf(ExecutablePath())); }

std::string ExecutableName() { return FileNameWithoutExtension(ExecutablePath()); }

std::string CurrentDirectory() {
    return WideToAnsi(GrowingText([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }));
}

std::string FullFolderPath(std::string_view folder) {
    if (IsSystemForm(folder)) {
        return FolderWithOneSeparator(folder);
    }
    const std::wstring wide = AnsiToWide(folder);
    const bool trims = HasNameTheSystemTrims(folder);
    // For a name the system would cut, the system gives only what the folder hangs from: the
    // current directory, or for "D:x" the current folder of D:.
    const std::wstring full = FullPathOf(trims ? (HasDrive(folder) ? wide.substr(0, 2) : std::wstring(L".")) : wide);
    if (full.empty()) {
        NoteFailure("GetFullPathNameW failed, the folder is searched as given", folder, GetLastError());
        return FolderWithOneSeparator(folder);
    }
    const std::string ansi = WideToAnsi(full);
    if (!IsExactAnsi(full, ansi)) {
        NoteFailure("the folder's full path is outside the code page, the folder is searched as given", folder);
        return FolderWithOneSeparator(folder);
    }
    return trims ? AbsoluteFolder(folder, ansi) : FolderWithOneBackslash(ansi);
}

bool FileExists(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) {
        return false;
    }
    // The whole path is asked for: a cut path can name a parent folder that exists.
    ErrorModeGuard quiet;
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string WindowText(HWND window) {
    if (!window) {
        return {};
    }
    // The wide form: its length counts characters, where the ANSI length of a UTF-8 text is only
    // an estimate.
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, text.data(), length + 1))));
    return WideToAnsi(text);
}

double SecondsNow() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

std::string LocalAppDataFolder() {
    // Asked for in UTF-16: the ANSI form gives at most 260 bytes, which a profile folder outside
    // ASCII can take up under UTF-8 long before it reaches the system's 260 characters.
    wchar_t buffer[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return TrimSpaces(WideToAnsi(buffer)) + '\\';
}
