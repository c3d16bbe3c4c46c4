// The release as a user gets it: plomak.exe and AES256.DLL as unpacked from the zip into a folder
// whose path holds a space and a letter outside ASCII, started from there with nothing, and on a
// folder the way Explorer starts a program a folder was dropped on (the path in double quotes).
#include "app/command_line.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/release/release_folder_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class StartFromZip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(folder.find(' '), std::string::npos) << folder;
        ASSERT_TRUE(std::any_of(folder.begin(), folder.end(), [](char c) { return (c & 0x80) != 0; })) << folder;
        ASSERT_TRUE(PathExists(program.ExePath())) << program.ExePath();
        ASSERT_TRUE(PathExists(folder + "\\AES256.DLL"));
    }

    std::string folder = releasetest::ReleaseFolder();
    Program program{folder, Program::AsFound{}};
    TempDir temp;
};

TEST_F(StartFromZip, NoArgumentShowsTheUsageBox) {
    ASSERT_TRUE(program.StartRaw("\"" + program.ExePath() + "\""));
    HWND box = WaitForTopWindow(program.Pid(), "#32770", kUsageTitle, kScenarioWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), kUsageText);
    DismissMessageBox(box);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

TEST_F(StartFromZip, DroppedFolderIsSearchedThePlaylistReachesTheLauncherAndTheTermComesBack) {
    const SearchPlace place =
        PrepareSearchPlace(temp, "My Music", {"Summer trip\\beach day.mp3", "Beach Boys.flac", "rain.wav"});
    const std::string& tree = place.tree;
    const std::string& cwd = place.cwd;
    const std::string& record = place.record;

    // Explorer's command line for a folder dropped on the program: both paths in double quotes.
    HWND dialog = StartWithRecord(program, tree, cwd, record);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Control(dialog, IdFolderLabel).text, tree);
    TypeText("beach");
    ClickControl(dialog, IdSearch);
    EXPECT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "2 / 3"; }, kScenarioWait, 5))
        << Control(dialog, IdCountLabel).text;

    // The launcher makes .done last, after .tail and .m3u8, and writes its one word just after.
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(record + ".done") == "read"; }, 20000))
        << "the launcher says: " << ReadFileBytes(record + ".done");
    // The playlist is written beside the program, in the unpacked folder.
    EXPECT_EQ(ReadFileBytes(record + ".tail"), folder + "\\temp.m3u8");
    const std::string playlist = ReadFileBytes(record + ".m3u8");
    EXPECT_EQ(playlist.rfind("#EXTM3U\r\n", 0), 0u) << playlist;
    EXPECT_NE(playlist.find("#EXTINF:-1," + tree + "\\Beach Boys.flac\r\n"), std::string::npos) << playlist;
    EXPECT_NE(playlist.find("#EXTINF:-1," + tree + "\\Summer trip\\beach day.mp3\r\n"), std::string::npos) << playlist;
    EXPECT_EQ(playlist.find("rain"), std::string::npos) << playlist;

    // The term went through the zip's AES256.DLL into a history file that the program's own
    // reader (with the test build's library) reads back.
    const std::string history = RoamingAppData() + HistoryFileName(1);
    EXPECT_TRUE(WaitUntil([&] { return PathExists(history); }, kScenarioWait));
    EXPECT_EQ(ReadHistoryFile(history), tree + "\\|beach");
    // The removal wait would hold it for most of a minute.
    program.Kill();

    // The next start decrypts it with the zip's library and offers the term again.
    dialog = StartWithRecord(program, tree, cwd, temp.Sub("record2"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OfferedTerms(dialog), std::vector<std::string>{"beach"});
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCodeOf(program), 0u);

    // The unpacked folder is left as unpacked.
    RemoveTree(folder + "\\temp.m3u8");
    RemoveTree(history);
}

}  // namespace
