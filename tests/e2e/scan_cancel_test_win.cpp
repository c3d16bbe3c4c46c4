// The real program scanning a million files: a Cancel (a click, Enter or Space on the focused
// button) is handled during the scan, which stops at a multiple of 200 files.
#include "tests/e2e/driver_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace e2e;

// The program started on a tree of its test's, with its dialog ready.
HWND StartOnTree(Program& program, const TempDir& temp, const char* unixTree) {
    std::string tree = std::string("Z:") + unixTree;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    EXPECT_TRUE(program.Start("\"" + tree + "\"", temp.Path()));
    return WaitForReadyDialog(program.Pid());
}

HWND FocusOf(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

// The button that reads "&Cancel" has the focus during the scan: a click on it, Enter and Space
// each cancel.
TEST(SearchE2ETest, CancelDuringAMillionFileScanIsHandledAndStopsAtAMultipleOf200) {
    struct Row {
        const char* name;
        std::function<void(HWND)> start;
        std::function<void(HWND)> cancel;
    };
    const Row rows[] = {
        {"click", [](HWND dialog) { ClickControl(dialog, IdSearch); }, [](HWND dialog) { ClickControl(dialog, IdSearch); }},
        {"Enter", [](HWND) { PressKey(VK_RETURN); }, [](HWND) { PressKey(VK_RETURN); }},
        {"Space", [](HWND) { PressKey(VK_RETURN); }, [](HWND) { PressKey(VK_SPACE); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir temp;
        Program program(temp.Sub("bin"));
        HWND dialog = StartOnTree(program, temp, PLOMAK_MILLION_TREE);
        ASSERT_NE(dialog, nullptr);
        TypeText("no such name here");
        row.start(dialog);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
        EXPECT_FALSE(Control(dialog, IdExit).enabled);
        EXPECT_FALSE(Control(dialog, IdTermBox).enabled);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(dialog) == Control(dialog, IdSearch).window; }, 2000));
        Sleep(1500);
        ASSERT_EQ(Control(dialog, IdCountLabel).text, "") << "the scan ended before the click";
        const DWORD clicked = GetTickCount();
        row.cancel(dialog);
        ASSERT_TRUE(WaitUntil([&] { return !Control(dialog, IdCountLabel).text.empty(); }, 10000, 5));
        const DWORD answeredMs = GetTickCount() - clicked;
        const std::string count = Control(dialog, IdCountLabel).text;
        ASSERT_EQ(count.rfind("0 / ", 0), 0u) << count;
        const int scanned = std::stoi(count.substr(4));
        EXPECT_EQ(scanned % 200, 0) << count;
        EXPECT_GT(scanned, 0);
        EXPECT_LT(scanned, 1000000);
        EXPECT_LT(answeredMs, 2000u);
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(15000, &code));
        EXPECT_EQ(code, 0u);
    }
}

// A scan that runs to its end leaves the focus on Search: the result comes next and the dialog
// goes, and a focus moved back to the term box would be spoken over the result.
TEST(SearchE2ETest, TheFocusStaysOnSearchAfterTheScan) {
    TempDir temp;
    Program program(temp.Sub("bin"));
    HWND dialog = StartOnTree(program, temp, PLOMAK_LARGE_TREE);
    ASSERT_NE(dialog, nullptr);
    TypeText("no such name here");
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(dialog) == Control(dialog, IdSearch).window; }, 2000));
    ASSERT_TRUE(WaitUntil([&] { return !Control(dialog, IdCountLabel).text.empty(); }, 60000, 2));
    EXPECT_EQ(Control(dialog, IdSearch).text, "&Search");
    EXPECT_EQ(FocusOf(dialog), Control(dialog, IdSearch).window);
    DWORD code = 99;
    EXPECT_TRUE(program.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace
