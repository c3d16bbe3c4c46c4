// Stands in for vlcrun.exe in tests: records the whole command tail and a copy of the playlist it
// names, then holds the playlist open against deletion for a while.
//   PLOMAK_LAUNCHER_RECORD  where the record goes (files <record>.tail, .m3u8, .done, .released);
//                           without it, "vlcrun-record" beside this program
//   PLOMAK_LAUNCHER_DELAY_MS how long it waits before it opens the playlist, as a player starting
//                           cold does (default 0); the tail is recorded at once
//   PLOMAK_LAUNCHER_HOLD_MS how long the playlist stays open after it is read (default 0)
//   PLOMAK_LAUNCHER_OPEN    how it opens the playlist, as players do: "read" (the default: for
//                           reading, shared for reading only), "read-write" (for reading and
//                           writing, shared for reading only) or "exclusive" (for reading, shared
//                           with nobody)
// The playlist is the whole tail, less one pair of surrounding quotes (a shell association's "%1").
// The tail is recorded in UTF-8, whatever the code page: it is read in UTF-16 and converted here,
// so any path the program hands over is recorded whole (an ASCII path is the same bytes either way).
#include "app/command_line.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The file appears whole: it is written under another name and then moved into place, so a test
// that sees it never reads it half written.
void WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string part = path + ".part";
    HANDLE file = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string RecordBase() {
    std::string base = Environment("PLOMAK_LAUNCHER_RECORD");
    if (!base.empty()) {
        return base;
    }
    char module[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    base.assign(module, length);
    base.resize(base.rfind('\\') + 1);
    return base + "vlcrun-record";
}

}  // namespace

std::string Utf8(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string text(static_cast<size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring Wide(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), length);
    return text;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const wchar_t* line = GetCommandLineW();
    const std::string tail(CommandTail(line ? Utf8(line) : ""));
    const std::string record = RecordBase();
    WriteWhole(record + ".tail", tail);

    std::string path = tail;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        path = path.substr(1, path.size() - 2);
    }
    const int delayMs = std::atoi(Environment("PLOMAK_LAUNCHER_DELAY_MS").c_str());
    if (delayMs > 0) {
        Sleep(static_cast<DWORD>(delayMs));
    }
    // Shared for reading at most: while it is open nobody can delete or rewrite it.
    const std::string open = Environment("PLOMAK_LAUNCHER_OPEN");
    const DWORD access = open == "read-write" ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD sharing = open == "exclusive" ? 0 : FILE_SHARE_READ;
    HANDLE playlist = CreateFileW(Wide(path).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (playlist != INVALID_HANDLE_VALUE) {
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(playlist, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            bytes.append(buffer, got);
        }
        WriteWhole(record + ".m3u8", bytes);
    }
    WriteWhole(record + ".done", playlist != INVALID_HANDLE_VALUE ? "read" : "unreadable");
    const int holdMs = std::atoi(Environment("PLOMAK_LAUNCHER_HOLD_MS").c_str());
    if (holdMs > 0) {
        Sleep(static_cast<DWORD>(holdMs));
    }
    // The mark comes just before the release: once the handle is closed the program may delete the
    // playlist at once, and a mark written after that could come after the deletion it explains.
    WriteWhole(record + ".released", "");
    if (playlist != INVALID_HANDLE_VALUE) {
        CloseHandle(playlist);
    }
    return 0;
}
