// The real program scanning a million files: a Cancel click is handled during the scan, which
// stops at a multiple of 200 files.
#include "tests/e2e/driver_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace e2e;

TEST(SearchE2ETest, CancelDuringAMillionFileScanIsHandledAndStopsAtAMultipleOf200) {
    std::string tree = "Z:" PLOMAK_MILLION_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    TempDir temp;
    Program program(temp.Sub("bin"));
    ASSERT_TRUE(program.Start("\"" + tree + "\"", temp.Path()));
    HWND dialog = WaitForReadyDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);
    TypeText("no such name here");
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
    EXPECT_FALSE(Control(dialog, IdExit).enabled);
    EXPECT_FALSE(Control(dialog, IdTermBox).enabled);
    Sleep(1500);
    ASSERT_EQ(Control(dialog, IdCountLabel).text, "") << "the scan ended before the click";
    const DWORD clicked = GetTickCount();
    ClickControl(dialog, IdSearch);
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

}  // namespace
