// The search history seen through the real program over several runs: the first search that
// matches stores its term, the next run offers it, the Delete key removes it for good; and a
// run that ends during its scan leaves nothing behind.
#include "history/history_win.h"
#include "tests/e2e/accessibility_probe_win.h"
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
        // A Delete that forgets is no edit: the text stays.
        EXPECT_EQ(TermText(dialog), "SunSet");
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

// The term the open list highlights now, or "" when it highlights none.
std::string Highlighted(HWND dialog) {
    DWORD_PTR index = static_cast<DWORD_PTR>(CB_ERR);
    SendMessageTimeoutA(GetDlgItem(dialog, IdTermBox), CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &index);
    const std::vector<std::string> items = OfferedTerms(dialog);
    const auto at = static_cast<size_t>(static_cast<LONG_PTR>(index));
    return static_cast<LONG_PTR>(index) >= 0 && at < items.size() ? items[at] : "";
}

// A click on an item of the open list, with nothing brought to the front: the list is a popup of
// its own, which a change of the foreground window would close.
void ClickListItem(DWORD pid, int index) {
    HWND list = FindTopWindow(pid, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr) << "the list is not open";
    DWORD_PTR height = 0;
    ASSERT_TRUE(SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 2000, &height));
    MoveMouse(list, 10, static_cast<int>(height) * index + static_cast<int>(height) / 2);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    INPUT clicks[] = {down, up};
    SendInput(2, clicks, sizeof(INPUT));
}

void OpenList(HWND dialog, bool withAltDown) {
    if (withAltDown) {
        PressKeyWithAlt(VK_DOWN);
    } else {
        PressKey(VK_F4);
    }
    ASSERT_TRUE(WaitUntil([&] { return ListDropped(dialog); }, 2000));
}

// Delete in the open list forgets the term it highlights, however the highlight came: the term
// leaves the list and the folder's record, the text stays as it was, and a screen reader is told
// which term went. With the list closed, or open with nothing highlighted, Delete edits the text,
// the history keeps its bytes and nothing is told.
TEST_F(HistoryFlow, DeleteForgetsWhatTheOpenListHighlights) {
    const ComApartment apartment;
    const std::string films = temp.Sub("Films", true);
    ASSERT_TRUE(WriteFileBytes(films + "\\clip.avi", "x"));
    const std::string root = films + "\\";
    const std::string records = temp.Sub("records", true);
    const std::vector<std::string> stored = {"Beach", "SunSet", "Zebra"};  // stored order is list order
    struct Row {
        const char* name;
        std::function<void(HWND dialog, DWORD pid)> keys;  // up to the Delete
        const char* forgotten;  // null: nothing
        const char* textAfter;  // null: the text before the Delete
        std::function<void()> remove = [] { PressKey(VK_DELETE); };
    };
    const Row rows[] = {
        {"typed, then Alt+Down",
         [](HWND dialog, DWORD) { TypeText("beach"); OpenList(dialog, true); }, "Beach", nullptr},
        {"typed, then F4",
         [](HWND dialog, DWORD) { TypeText("zebra"); OpenList(dialog, false); }, "Zebra", nullptr},
        {"reopened after a click chose it",
         [](HWND dialog, DWORD pid) {
             OpenList(dialog, false);
             ClickListItem(pid, 1);
             ASSERT_TRUE(WaitUntil([&] { return !ListDropped(dialog) && TermText(dialog) == "SunSet"; }, 2000))
                 << TermText(dialog);
             OpenList(dialog, true);
         },
         "SunSet", nullptr},
        {"reopened after the keys chose it",
         [](HWND dialog, DWORD) {
             OpenList(dialog, false);
             PressKey(VK_DOWN);
             PressKey(VK_F4);
             ASSERT_TRUE(WaitUntil([&] { return !ListDropped(dialog) && TermText(dialog) == "Beach"; }, 2000))
                 << TermText(dialog);
             OpenList(dialog, false);
         },
         "Beach", nullptr},
        {"the arrows",
         [](HWND dialog, DWORD) {
             OpenList(dialog, false);
             PressKey(VK_DOWN);
             PressKey(VK_DOWN);
         },
         "SunSet", nullptr},
        // The repeats of a held key neither forget the next term nor edit the text.
        {"the arrows, Delete held",
         [](HWND dialog, DWORD) {
             OpenList(dialog, false);
             PressKey(VK_DOWN);
             PressKey(VK_DOWN);
             PressKey(VK_DOWN);
         },
         "Zebra", nullptr,
         [] {
             for (int i = 0; i < 4; ++i) {
                 KeyDown(VK_DELETE);
             }
             KeyUp(VK_DELETE);
         }},
        {"open, nothing highlighted",
         [](HWND dialog, DWORD) {
             TypeText("xbeach");
             OpenList(dialog, false);
             PressKey(VK_HOME);
         },
         nullptr, "beach"},
        {"closed after Beach was chosen from it",
         [](HWND dialog, DWORD) {
             OpenList(dialog, false);
             PressKey(VK_DOWN);
             ASSERT_TRUE(WaitUntil([&] { return TermText(dialog) == "Beach"; }, 2000)) << TermText(dialog);
             PressKey(VK_F4);
             ASSERT_TRUE(WaitUntil([&] { return !ListDropped(dialog); }, 2000));
             PressKey(VK_HOME);
         },
         nullptr, "each"},
        {"the list never drawn",
         [](HWND, DWORD) {
             TypeText("beach");
             PressKey(VK_HOME);
         },
         nullptr, "each"},
    };
    const std::string music = temp.Sub("Music", true) + "\\";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string terms;
        std::vector<std::string> offeredAfter;
        for (const std::string& term : stored) {
            if (!row.forgotten || term != row.forgotten) {
                terms += (terms.empty() ? "" : "\n") + term;
                offeredAfter.push_back(term);
            }
        }
        WriteHistoryFile(RoamingAppData() + "plomak.001", root + "|Beach\nSunSet\nZebra");
        WriteHistoryFile(RoamingAppData() + "plomak.002", music + "|song\nSunSet");
        const std::string before = ReadFileBytes(RoamingAppData() + "plomak.001");
        const std::string otherBefore = ReadFileBytes(RoamingAppData() + "plomak.002");
        ASSERT_FALSE(before.empty());
        HWND dialog = Start(films, records + "\\" + row.name);
        ASSERT_EQ(OfferedTerms(dialog), stored);
        // Away from where the list opens: the open list highlights the item under the mouse.
        MoveMouse(dialog, 5, 5);
        const AlertEvents alerts(program.Pid());
        row.keys(dialog, program.Pid());
        if (row.forgotten) {
            ASSERT_TRUE(ListDropped(dialog));
            ASSERT_EQ(Highlighted(dialog), row.forgotten);
        }
        const std::string textBefore = TermText(dialog);
        row.remove();
        const std::string textAfter = row.textAfter ? row.textAfter : textBefore;
        EXPECT_TRUE(WaitUntil([&] { return OfferedTerms(dialog) == offeredAfter; }, 2000));
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == textAfter; }, 2000)) << TermText(dialog);
        Sleep(200);
        EXPECT_EQ(OfferedTerms(dialog), offeredAfter);
        EXPECT_EQ(TermText(dialog), textAfter);
        if (row.forgotten) {
            EXPECT_EQ(HistoryRecordOf(1), root + "|" + terms);
            EXPECT_TRUE(ListDropped(dialog)) << "forgetting closed the list";
            EXPECT_EQ(Highlighted(dialog), "");
        } else {
            EXPECT_EQ(ReadFileBytes(RoamingAppData() + "plomak.001"), before);
        }
        EXPECT_EQ(ReadFileBytes(RoamingAppData() + "plomak.002"), otherBefore);
        // Under Wine, which has no UI Automation notifications, the program tells it by an alert.
        const std::vector<std::string> told =
            row.forgotten ? std::vector<std::string>{std::string("Forgotten: ") + row.forgotten} : std::vector<std::string>{};
        WaitPumping([&] { return alerts.Names().size() >= told.size(); }, 2000);
        WaitPumping([] { return false; }, 100);
        EXPECT_EQ(alerts.Names(), told);
        std::vector<std::string> files = history_test::Listing(RoamingPath());
        std::erase(files, "plomak.lock");
        EXPECT_EQ(files, (std::vector<std::string>{"plomak.001", "plomak.002"}));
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
