// The real program beside a disk that fills while the playlist is written (a small file system of
// its own, filled to a few kilobytes before the search): no player ever gets a cut playlist. With
// the temporary folder on the same full disk no player is started at all; with room there the
// player gets the whole playlist from it. Either way nothing cut is left, the counts show as for any
// search and the term is remembered. Run by with_small_disk.sh, which mounts the disk.
#include "playlist/playlist_text.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD kWait = 30000;
constexpr int kFiles = 2000;
constexpr ULONGLONG kLeftBytes = 16 * 1024;

// Fills the disk of the folder until only about kLeftBytes are free.
bool FillLeaving(const std::string& folder) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr) || available.QuadPart <= kLeftBytes) {
        return false;
    }
    HANDLE file = CreateFileA((folder + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::vector<char> zeros(1 << 20);
    ULONGLONG left = available.QuadPart - kLeftBytes;
    bool ok = true;
    while (ok && left > 0) {
        const DWORD piece = static_cast<DWORD>(left < zeros.size() ? left : zeros.size());
        DWORD written = 0;
        ok = WriteFile(file, zeros.data(), piece, &written, nullptr) && written == piece;
        left -= written;
    }
    CloseHandle(file);
    return ok;
}

TEST(FullDisk, NoPlayerGetsACutPlaylist) {
    const std::string disk = EnvironmentValue("PLOMAK_SMALL_DISK");
    if (disk.empty()) {
        GTEST_SKIP() << "needs a small file system of its own: tests/e2e/with_small_disk.sh (as root)";
    }
    TempDir temp;
    const std::string tree = temp.Sub("many clips", true);
    PathStore matches;
    for (int i = 1; i <= kFiles; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "clip %04d of a long evening by the sea.mp4", i);
        ASSERT_TRUE(WriteFileBytes(tree + "\\" + name, ""));
        matches.Append(name);
    }
    const std::string whole = PlaylistText(tree + "\\", matches);
    ASSERT_GT(whole.size(), 20 * kLeftBytes);
    const std::string cwd = temp.Sub("cwd", true);
    playlisttest::PlaceLauncher(cwd);
    const std::string bin = disk + "\\bin";
    const std::string fullTemporary = disk + "\\tmp";
    MakeFolders(fullTemporary);
    Program program(bin, ShortWaitProgramFolder());
    ASSERT_TRUE(program.PlaceCipherBeside());
    ASSERT_TRUE(FillLeaving(disk));

    struct Row {
        const char* what;
        std::string temporary;
        bool played;
    } rows[] = {
        {"temporary folder on the full disk", fullTemporary, false},
        {"temporary folder with room", temp.Sub("room", true), true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string record = temp.Sub("record " + std::to_string(++n));
        LauncherRun run{record};
        run.removalWaitMs = 3000;
        run.more = {{"TMP", row.temporary}, {"TEMP", row.temporary}};
        run.waitMs = kWait;
        HWND dialog = StartWithRecord(program, tree, cwd, run);
        ASSERT_NE(dialog, nullptr);
        TypeText("clip");
        ClickControl(dialog, IdSearch);
        EXPECT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "2000 / 2000"; }, kWait));
        if (row.played) {
            ASSERT_TRUE(WaitUntil([&] { return PathExists(record + ".done"); }, kWait));
            EXPECT_EQ(ReadFileBytes(record + ".tail"), row.temporary + "\\plomak\\temp.m3u8");
            EXPECT_TRUE(ReadFileBytes(record + ".m3u8") == whole) << "the player got a playlist that is not whole";
        }
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
        if (!row.played) {
            EXPECT_FALSE(PathExists(record + ".tail")) << "a player was started";
        }
        EXPECT_EQ(playlisttest::PlaylistsIn(bin), std::vector<std::string>{});
        EXPECT_EQ(playlisttest::PlaylistsIn(row.temporary + "\\plomak"), std::vector<std::string>{});
        EXPECT_TRUE(PathExists(RoamingAppData() + "plomak.001"));
    }
}

}  // namespace
