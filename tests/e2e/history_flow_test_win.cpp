// The search history seen through the real program over several runs: the first search that
// matches stores its term, the next run offers it, the Delete key removes it for good; and a
// run that ends during its scan leaves nothing behind.
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/history/history_files_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD kWait = kScenarioWait;


// The history file as the program would read it back: its decrypted record.
std::string HistoryRecordOf(int number) { return ReadHistoryFile(RoamingAppData() + HistoryFileName(number)); }

class HistoryFlow : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        FreshRoaming::SetUp();
        playlisttest::PlaceLauncher(cwd);
    }
    void TearDown() override {
        program.Kill();
        FreshRoaming::TearDown();
    }

    HWND Start(const std::string& folder, const std::string& record) {
        return StartWithRecord(program, folder, cwd, record);
    }
    DWORD ExitCode() { return ExitCodeOf(program); }

    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string cwd = temp.Sub("cwd", true);
};

TEST_F(HistoryFlow, FirstSearchThenTheTermAcrossRuns) {
    const std::string films = temp.Sub("Films", true);
    for (const char* file : {"Summer trip\\beach day.mp4", "Summer trip\\sunset.mkv", "beach.avi", "clip.avi"}) {
        ASSERT_TRUE(WriteFileBytes(films + "\\" + file, "x"));
    }
    const std::string root = films + "\\";  // the folder as the program keeps it
    const std::string records = temp.Sub("records", true);

    // Run 1, the first search ever: dark green count, the launcher gets the matches, plomak.001.
    {
        HWND dialog = Start(films, records + "\\run1");
        TypeText("Beach");
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "2 / 4"; }, kWait, 5));
        EXPECT_EQ(Control(dialog, IdFoundLabel).text, "Files found:");
        const RECT countRect = Control(dialog, IdCountLabel).rect;
        EXPECT_TRUE(WaitUntil([&] { return CountPixels(dialog, countRect, IsDarkGreen) >= 20; }, 500, 5))
            << "the count is not on screen in dark green during the pause";
        EXPECT_EQ(CountPixels(dialog, countRect, IsRed), 0);

        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run1.done", 20000));
        const std::string playlist = ReadFileBytes(records + "\\run1.m3u8");
        EXPECT_NE(playlist.find("#EXTINF:-1," + root + "Summer trip\\beach day.mp4\r\n"), std::string::npos) << playlist;
        EXPECT_NE(playlist.find("#EXTINF:-1," + root + "beach.avi\r\n"), std::string::npos) << playlist;
        EXPECT_EQ(playlist.find("sunset"), std::string::npos) << playlist;
        ASSERT_TRUE(WaitUntil([] { return PathExists(RoamingAppData() + "plomak.001"); }, kWait));
        EXPECT_EQ(HistoryRecordOf(1), root + "|Beach");
        EXPECT_TRUE(program.Running()) << "the removal wait should still hold the program";
        program.Kill();
    }

    // Run 1b, a second term for the same folder: it goes last, in its typed case.
    {
        HWND dialog = Start(films, records + "\\run1b");
        EXPECT_EQ(OfferedTerms(dialog), std::vector<std::string>{"Beach"});
        TypeText("SunSet");
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "1 / 4"; }, kWait, 5));
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run1b.done", 20000));
        ASSERT_TRUE(WaitUntil([&] { return HistoryRecordOf(1) == root + "|Beach\nSunSet"; }, kWait))
            << HistoryRecordOf(1);
        program.Kill();
        ASSERT_TRUE(PathExists(program.Folder() + "\\temp.m3u8")) << "the ended run should have left its playlist";
    }

    // Another folder's terms, stored beside them; they must come through untouched.
    const std::string music = temp.Sub("Music", true) + "\\";
    WriteHistoryFile(RoamingAppData() + "plomak.002", music + "|song\nSunSet");
    const std::string otherBytes = ReadFileBytes(RoamingAppData() + "plomak.002");
    ASSERT_FALSE(otherBytes.empty());

    // Run 2: the list offers both, sorted; F4, arrows to the second item, Delete removes it.
    {
        HWND dialog = Start(films, records + "\\run2");
        EXPECT_FALSE(PathExists(program.Folder() + "\\temp.m3u8")) << "the leftover playlist is not gone";
        ASSERT_EQ(OfferedTerms(dialog), (std::vector<std::string>{"Beach", "SunSet"}));
        PressKey(VK_F4);
        ASSERT_TRUE(WaitUntil([&] { return ListDropped(dialog); }, 2000));
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == "SunSet"; }, 2000)) << TermText(dialog);
        PressKey(VK_DELETE);
        EXPECT_TRUE(WaitUntil([&] { return OfferedTerms(dialog) == std::vector<std::string>{"Beach"}; }, 2000));
        EXPECT_EQ(HistoryRecordOf(1), root + "|Beach");
        // The key still reached the edit field: the selected text is gone.
        EXPECT_EQ(TermText(dialog), "");
        // Escape closes the list first, then ends the run.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !ListDropped(dialog); }, 2000));
        if (program.Running()) {
            PressKey(VK_ESCAPE);
        }
        EXPECT_EQ(ExitCode(), 0u);
    }

    // Run 3: the term stays forgotten; the other folder's file is as it was. An empty term still
    // searches and plays everything, but is not stored: it would hide the terms after it.
    {
        HWND dialog = Start(films, records + "\\run3");
        EXPECT_EQ(OfferedTerms(dialog), std::vector<std::string>{"Beach"});
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "4 / 4"; }, kWait, 5));
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run3.done", 20000));
        const std::string playlist = ReadFileBytes(records + "\\run3.m3u8");
        EXPECT_EQ(std::count(playlist.begin(), playlist.end(), '\n'), 9) << playlist;
        // Remembering comes before the launch: by now the file would have changed.
        EXPECT_EQ(HistoryRecordOf(1), root + "|Beach");
        EXPECT_EQ(ReadFileBytes(RoamingAppData() + "plomak.002"), otherBytes);
        EXPECT_FALSE(PathExists(RoamingAppData() + "plomak.003"));
        program.Kill();
    }
}

// Delete forgets only the term highlighted in the open list; with the list closed it edits the
// typed text, whether or not a term was chosen from the list before, and the history file keeps
// its bytes.
TEST_F(HistoryFlow, DeleteForgetsOnlyWhatTheOpenListHighlights) {
    const std::string films = temp.Sub("Films", true);
    ASSERT_TRUE(WriteFileBytes(films + "\\clip.avi", "x"));
    const std::string root = films + "\\";
    const std::string records = temp.Sub("records", true);
    struct Row {
        const char* name;
        std::function<void(HWND)> keys;
        const char* textAfter;
        std::vector<std::string> offeredAfter;
        bool forgets;
    };
    const Row rows[] = {
        {"list open, SunSet highlighted",
         [](HWND dialog) {
             PressKey(VK_F4);
             ASSERT_TRUE(WaitUntil([&] { return ListDropped(dialog); }, 2000));
             PressKey(VK_DOWN);
             PressKey(VK_DOWN);
             ASSERT_TRUE(WaitUntil([&] { return TermText(dialog) == "SunSet"; }, 2000)) << TermText(dialog);
             PressKey(VK_DELETE);
         },
         "", {"Beach"}, true},
        {"list closed after Beach was chosen from it",
         [](HWND dialog) {
             PressKey(VK_F4);
             ASSERT_TRUE(WaitUntil([&] { return ListDropped(dialog); }, 2000));
             PressKey(VK_DOWN);
             ASSERT_TRUE(WaitUntil([&] { return TermText(dialog) == "Beach"; }, 2000)) << TermText(dialog);
             PressKey(VK_F4);
             ASSERT_TRUE(WaitUntil([&] { return !ListDropped(dialog); }, 2000));
             PressKey(VK_HOME);
             PressKey(VK_DELETE);
         },
         "each", {"Beach", "SunSet"}, false},
        {"the list never drawn",
         [](HWND) {
             TypeText("beach");
             PressKey(VK_HOME);
             PressKey(VK_DELETE);
         },
         "each", {"Beach", "SunSet"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteHistoryFile(RoamingAppData() + "plomak.001", root + "|Beach\nSunSet");
        const std::string before = ReadFileBytes(RoamingAppData() + "plomak.001");
        ASSERT_FALSE(before.empty());
        HWND dialog = Start(films, records + "\\" + row.name);
        ASSERT_EQ(OfferedTerms(dialog), (std::vector<std::string>{"Beach", "SunSet"}));
        row.keys(dialog);
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == row.textAfter; }, 2000)) << TermText(dialog);
        EXPECT_TRUE(WaitUntil([&] { return OfferedTerms(dialog) == row.offeredAfter; }, 2000));
        Sleep(200);
        EXPECT_EQ(OfferedTerms(dialog), row.offeredAfter);
        if (row.forgets) {
            EXPECT_EQ(HistoryRecordOf(1), root + "|Beach");
        } else {
            EXPECT_EQ(ReadFileBytes(RoamingAppData() + "plomak.001"), before);
        }
        PressKey(VK_ESCAPE);
        if (WaitUntil([&] { return !ListDropped(dialog); }, 2000) && program.Running()) {
            PressKey(VK_ESCAPE);
        }
        EXPECT_EQ(ExitCode(), 0u);
    }
}

TEST_F(HistoryFlow, EndingTheDialogDuringAScanLeavesNoResult) {
    struct Row {
        const char* name;
        std::function<void(HWND)> end;
    };
    const Row rows[] = {
        {"close box", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND dialog) { BringToFront(dialog); PressKeyWithAlt(VK_F4); }},
        {"Escape", [](HWND dialog) { BringToFront(dialog); PressKey(VK_ESCAPE); }},
    };
    const std::string records = temp.Sub("records", true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string record = records + "\\" + row.name;
        HWND dialog = Start(LargeTree(), record);
        // Matches many files: had the flow gone on, there would be a playlist, a term and a launch.
        TypeText("mp4");
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
        Sleep(300);
        ASSERT_EQ(Control(dialog, IdCountLabel).text, "") << "the scan ended before the close";
        row.end(dialog);
        std::string count;
        const bool ended = WaitUntil([&] {
            if (IsWindow(dialog)) {
                count += Control(dialog, IdCountLabel).text;
            }
            return !program.Running();
        }, kWait, 5);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ExitCode(), 0u);
        EXPECT_EQ(count, "") << "a result was shown";
        EXPECT_FALSE(PathExists(program.Folder() + "\\temp.m3u8"));
        EXPECT_FALSE(PathExists(RoamingAppData() + "plomak.001"));
        Sleep(500);
        EXPECT_FALSE(PathExists(record + ".tail")) << "a player was started";
    }
}

}  // namespace
