// The real program started by an ordinary user from a folder that user cannot write (a locked-down
// or network folder), with and without an old "temp.m3u8" of another user in it: the player gets
// the new search's playlist from the user's temporary folder, never the old one, and nothing of it
// is left there at the end. Run by as_ordinary_user.sh, which makes the folders.
#include "playlist/playlist_text.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

constexpr DWORD kWait = 15000;

// Where the program keeps its playlist when its own folder takes none.
std::string TemporaryFolder() {
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(sizeof folder, folder);
    return folder + std::string("plomak\\");
}

TEST(LockedProgramFolder, PlaylistFromTheTemporaryFolderNeverTheOldOne) {
    const std::string locked = EnvironmentValue("PLOMAK_LOCKED_FOLDER");
    if (locked.empty()) {
        GTEST_SKIP() << "needs an ordinary user's run: tests/e2e/as_ordinary_user.sh (as root, with runuser)";
    }
    TempDir temp;
    const std::string tree = temp.Sub("x-ray folder", true);
    for (const char* file : {"xray 1.mp4", "xray 2.mp4", "other.mp4"}) {
        ASSERT_TRUE(WriteFileBytes(tree + "\\" + file, "x"));
    }
    PathStore matches;
    matches.Append("xray 1.mp4");
    matches.Append("xray 2.mp4");
    const std::string expected = PlaylistText(tree + "\\", matches);
    const std::string cwd = temp.Sub("cwd", true);
    ASSERT_TRUE(CopyFileA(EnvironmentValue("PLOMAK_USER_LAUNCHER").c_str(), (cwd + "\\vlcrun.exe").c_str(), FALSE));
    const std::string temporary = TemporaryFolder();
    ASSERT_FALSE(temporary.empty());

    for (const char* folder : {"empty", "with old"}) {
        SCOPED_TRACE(folder);
        const std::string bin = locked + "\\" + folder;
        const std::string old = ReadFileBytes(bin + "\\temp.m3u8");
        // The folder takes no file from this user.
        ASSERT_FALSE(WriteFileBytes(bin + "\\probe.txt", "x"));
        const std::string record = temp.Sub(std::string("record ") + folder);
        Program program(bin, Program::AsFound{});
        LauncherRun run{record};
        run.delayMs = 3000;
        run.removalWaitMs = 6000;
        run.waitMs = kWait;
        HWND dialog = StartWithRecord(program, tree, cwd, run);
        ASSERT_NE(dialog, nullptr);
        TypeText("xray");
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return PathExists(record + ".done"); }, kWait));
        EXPECT_EQ(Control(dialog, IdCountLabel).text, "2 / 3");
        EXPECT_EQ(ReadFileBytes(record + ".tail"), temporary + "temp.m3u8");
        EXPECT_EQ(ReadFileBytes(record + ".done"), "read");
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected);
        EXPECT_EQ(ReadFileBytes(bin + "\\temp.m3u8"), old);
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(PathExists(temporary + "temp.m3u8"));
        // The term is remembered as for any search that matched.
        EXPECT_TRUE(PathExists(RoamingAppData() + "plomak.001"));
    }
}

}  // namespace
