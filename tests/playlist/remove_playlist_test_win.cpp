// RemovePlaylist under Wine with short waits: who holds the playlist, and what cannot be deleted.
#include "playlist/playlist_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testfiles;
using namespace playlisttest;

// A launcher started directly, holding the playlist; ended by its handle at the end of the test.
class Holder {
public:
    Holder(const std::string& recordBase, int holdMs) {
        ConfigureLauncher(recordBase, holdMs);
        std::string command = "\"" PLOMAK_LAUNCHER_EXE "\" " + PlaylistPath();
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
        }
        WaitForFile(recordBase + ".done", 20000);
    }
    ~Holder() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
        }
    }

private:
    PROCESS_INFORMATION process_{};
};

TEST(RemovePlaylistTest, WaitsDeletesRetriesAndGivesUp) {
    constexpr RemovalTimings kShort{300, 100, 20};
    struct Row {
        const char* what;
        bool written;
        DWORD attributes;
        int holdMs;
        bool gone;
        DWORD atLeastMs;
        DWORD belowMs;
    } rows[] = {
        {"nobody holds it", true, FILE_ATTRIBUTE_NORMAL, 0, true, 370, 1500},
        {"never written", false, FILE_ATTRIBUTE_NORMAL, 0, true, 370, 1500},
        {"held for 2 s", true, FILE_ATTRIBUTE_NORMAL, 2000, true, 1000, 3500},
        // Waiting cannot make these deletable: the loop ends at its first test.
        {"hidden", true, FILE_ATTRIBUTE_HIDDEN, 0, false, 370, 1500},
        {"read-only", true, FILE_ATTRIBUTE_READONLY, 0, false, 370, 1500},
        {"system", true, FILE_ATTRIBUTE_SYSTEM, 0, false, 370, 1500},
        // Held for longer than the bound: 20 deletes, then the end.
        {"held past the bound", true, FILE_ATTRIBUTE_NORMAL, 60000, false, 2300, 6000},
    };
    const std::string base = FreshFolder("remove");
    HWND window = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The dialog is hidden first. Hiding takes about 2 s under Wine without a window manager, and
    // by an amount that varies, so the timed rows below start with the window hidden already.
    RemovePlaylistWith(window, kShort);
    EXPECT_FALSE(IsWindowVisible(window));
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = PlaylistPath();
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        if (row.written) {
            MakeFile(path, "#EXTM3U\r\n");
            SetFileAttributesA(path.c_str(), row.attributes);
        }
        Holder* holder = row.holdMs > 0 ? new Holder(base + "\\record" + std::to_string(n++), row.holdMs) : nullptr;
        const DWORD start = GetTickCount();
        RemovePlaylistWith(window, kShort);
        const DWORD took = GetTickCount() - start;
        delete holder;
        EXPECT_EQ(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES, row.gone);
        EXPECT_GE(took, row.atLeastMs);
        EXPECT_LT(took, row.belowMs);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    DestroyWindow(window);
}

}  // namespace
