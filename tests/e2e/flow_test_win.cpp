// The dialog end to end, one run of the real program per scenario: what the user sees and what
// the program leaves behind.
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace e2e;

constexpr DWORD kWait = 15000;


class Flow : public ::testing::Test {
protected:
    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string tree = temp.Sub("tree", true);

    void MakeTree(std::initializer_list<const char*> files) {
        for (const char* file : files) {
            ASSERT_TRUE(WriteFileBytes(tree + "\\" + file, "x"));
        }
    }

    HWND StartOnTree() {
        EXPECT_TRUE(program.Start("\"" + tree + "\"", temp.Path()));
        HWND dialog = WaitForReadyDialog(program.Pid(), kWait);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    DWORD ExitCode() {
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(kWait, &code));
        return code;
    }
};

TEST_F(Flow, NoMatchShowsRedCountPausesAndLeavesNothing) {
    MakeTree({"clip.avi", "Summer trip\\beach day.mp4", "Summer trip\\Day 1\\sunset.mkv"});
    HWND dialog = StartOnTree();
    TypeText("zebra");
    const DWORD clicked = GetTickCount();
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "0 / 3"; }, kWait, 5));
    EXPECT_EQ(Control(dialog, IdFoundLabel).text, "Files found:");
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_GE(GetTickCount() - clicked, 650u);
    EXPECT_FALSE(PathExists(program.Folder() + "\\temp.m3u8"));
    EXPECT_FALSE(PathExists(RoamingAppData() + "plomak.001"));
}

TEST_F(Flow, CountIsOnScreenInRedDuringThePause) {
    MakeTree({"clip.avi"});
    HWND dialog = StartOnTree();
    TypeText("zebra");
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "0 / 1"; }, kWait, 5));
    const RECT countRect = Control(dialog, IdCountLabel).rect;
    EXPECT_TRUE(WaitUntil([&] { return CountPixels(dialog, countRect, IsRed) >= 20; }, 400, 5));
    EXPECT_EQ(CountPixels(dialog, countRect, IsDarkGreen), 0);
    EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(Flow, KeyboardRoles) {
    MakeTree({"clip.avi"});
    struct Row {
        const char* name;
        std::function<void()> keys;
        bool searches;
    };
    const Row rows[] = {
        {"Escape", [] { PressKey(VK_ESCAPE); }, false},
        {"Alt+X", [] { PressKeyWithAlt('X'); }, false},
        {"Enter", [] { PressKey(VK_RETURN); }, true},
        {"Alt+S", [] { PressKeyWithAlt('S'); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND dialog = StartOnTree();
        TypeText("nomatch");
        row.keys();
        if (row.searches) {
            EXPECT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "0 / 1"; }, kWait, 5));
        }
        EXPECT_EQ(ExitCode(), 0u);
    }
}

TEST_F(Flow, TabAndShiftTabCycleTheThreeStopsAndNeverLandOnThePicture) {
    MakeTree({"clip.avi"});
    HWND dialog = StartOnTree();
    HWND box = Control(dialog, IdTermBox).window;
    auto focusId = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        HWND focus = info.hwndFocus;
        if (focus && GetParent(focus) == box) {
            return 99;  // the term box's edit field
        }
        return focus ? GetDlgCtrlID(focus) : 0;
    };
    ASSERT_TRUE(WaitUntil([&] { return focusId() == IdTermBox; }, kWait));
    // The stops in Tab order; Shift+Tab goes the other way.
    const int stops[] = {IdTermBox, IdSearch, IdExit};
    struct Row {
        const char* name;
        std::function<void()> key;
        int step;
    };
    const Row rows[] = {
        {"Tab", [] { PressKey(VK_TAB); }, 1},
        {"Shift+Tab", [] { PressKeyWithShift(VK_TAB); }, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // From every stop, three presses pass the other two stops and come back to it.
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(stops[start]);
            // The dialog manager moves the focus there as Tab would (the edit field for the box).
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, stops[start])), TRUE,
                                SMTO_ABORTIFHUNG, 2000, &ignored);
            ASSERT_TRUE(WaitUntil([&] { return focusId() == stops[start]; }, 2000)) << focusId();
            for (int press = 1; press <= 3; ++press) {
                row.key();
                const int expected = stops[(start + press * row.step) % 3];
                EXPECT_TRUE(WaitUntil([&] { return focusId() == expected; }, 2000))
                    << "press " << press << ": " << focusId();
                EXPECT_NE(focusId(), IdCanvas);
            }
        }
    }
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(Control(dialog, IdFoundLabel).text, "");
    // Every stop shows its focus: the buttons draw their focus rectangle once keys have moved it.
    for (int id : {IdSearch, IdExit}) {
        SCOPED_TRACE(id);
        DWORD_PTR state = 0;
        SendMessageTimeoutA(GetDlgItem(dialog, id), WM_QUERYUISTATE, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
        EXPECT_EQ(state & UISF_HIDEFOCUS, 0u);
    }
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(Flow, HandCursorOverTheLinkOnly) {
    MakeTree({"clip.avi"});
    HWND dialog = StartOnTree();
    // Under Wine a cursor handle belongs to the process that loaded it, so the program's hand
    // cannot be compared with ours: the link must show a cursor of its own, the same every time,
    // and everything else the one default cursor.
    auto cursorAt = [&](int x, int y) {
        MoveMouse(dialog, x, y);
        Sleep(150);
        return CurrentCursor();
    };
    auto cursorOver = [&](int id) {
        const ControlInfo c = Control(dialog, id);
        return cursorAt((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2);
    };
    const HCURSOR overLink = cursorOver(IdHelpLink);
    const HCURSOR overPicture = cursorAt(250, 50);
    EXPECT_NE(overLink, overPicture);
    for (int id : {IdFoundLabel, IdCountLabel, IdFolderLabel}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cursorOver(id), overPicture);
    }
    EXPECT_EQ(cursorOver(IdHelpLink), overLink);
    EXPECT_EQ(cursorAt(5, 5), overPicture);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCode(), 0u);
}

}  // namespace
