// The real program on a display of the DPI of the test prefix it runs in (120, 144 or 192 in the
// scaled runs): the window, every control and the picture at that scale as the screen shows
// them, and a search through to the player.
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/ui/canvas_expectations.h"
#include "ui/decoration.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace e2e;

int DisplayDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The controls at 96 DPI (the term box without its list), which the layout scales.
struct Row {
    int id;
    RECT at96;
};
const Row Controls[] = {
    {IdCanvas, {0, 0, 280, 120}},     {IdFoundLabel, {18, 62, 88, 82}},  {IdCountLabel, {88, 57, 270, 77}},
    {IdHelpLink, {75, 91, 89, 111}},  {IdFolderLabel, {22, 12, 262, 26}}, {IdSearch, {94, 88, 174, 110}},
    {IdExit, {182, 88, 262, 110}},
};

class ScaledProgram : public testing::Test {
protected:
    TempDir temp;
    Program program{temp.Sub("bin")};
    int dpi = DisplayDpi();
    double s = dpi / 96.0;
};

TEST_F(ScaledProgram, OpensLaidOutAndDrawnAtTheDisplaysScale) {
    const std::string folder = temp.Sub("films", true);
    ASSERT_TRUE(program.Start("\"" + folder + "\""));
    HWND dialog = WaitForReadyDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);
    MoveMouse(dialog, -60, -60);

    const RECT client = ClientSize(dialog);
    EXPECT_NEAR(client.right, 280 * s, 1.0);
    EXPECT_NEAR(client.bottom, 120 * s, 1.0);
    for (const Row& row : Controls) {
        SCOPED_TRACE(row.id);
        const RECT r = Control(dialog, row.id).rect;
        EXPECT_NEAR(r.left, row.at96.left * s, 1.0);
        EXPECT_NEAR(r.top, row.at96.top * s, 1.0);
        EXPECT_NEAR(r.right, row.at96.right * s, 1.0);
        EXPECT_NEAR(r.bottom, row.at96.bottom * s, 1.0);
    }
    const RECT termBox = Control(dialog, IdTermBox).rect;
    EXPECT_NEAR(termBox.left, 18 * s, 1.0);
    EXPECT_NEAR(termBox.top, 32 * s, 1.0);
    EXPECT_NEAR(termBox.right, 262 * s, 1.0);
    EXPECT_LE(termBox.bottom, Control(dialog, IdCountLabel).rect.top);

    // The picture as painted: the gradient's corners, and the emblem's strokes (its magnifier
    // with the strokes beside it) in the scaled corner, their top and right end scaled.
    ASSERT_TRUE(WaitUntil([&] { return Pixel(dialog, 0, 1) == canvas_expectations::Grey(GradientGrey(1, dpi)); },
                          10000));
    EXPECT_EQ(Pixel(dialog, client.right - 1, client.bottom - 1), RGB(255, 255, 255));
    const RECT corner{0, 0, static_cast<LONG>(std::lround(70 * s)), client.bottom};
    const std::vector<COLORREF> pixels = Pixels(dialog, corner);
    int top = client.bottom, right = -1;
    for (int y = 0; y < corner.bottom; ++y) {
        for (int x = 0; x < corner.right; ++x) {
            if (canvas_expectations::IsJitteredGrey(pixels[y * corner.right + x]) && y > 40 * s) {
                top = std::min(top, y);
                right = std::max(right, x);
            }
        }
    }
    const int pen = EmblemPenWidth(dpi);
    EXPECT_NEAR(top, 83 * s - pen / 2, 1.0);
    EXPECT_NEAR(right, 66 * s + pen / 2, 1.0 + pen / 2);

    // "[?]" is painted whole in its blue: ink from near its left edge to near its right.
    const RECT link = Control(dialog, IdHelpLink).rect;
    const std::vector<COLORREF> linkPixels = Pixels(dialog, link);
    const int linkWidth = link.right - link.left;
    int inkLeft = linkWidth, inkRight = -1;
    for (size_t n = 0; n < linkPixels.size(); ++n) {
        const COLORREF c = linkPixels[n];
        if (GetBValue(c) >= 160 && GetRValue(c) <= 100 && GetGValue(c) <= 100) {
            inkLeft = std::min(inkLeft, static_cast<int>(n % linkWidth));
            inkRight = std::max(inkRight, static_cast<int>(n % linkWidth));
        }
    }
    EXPECT_LE(inkLeft, 2 * s);
    EXPECT_GE(inkRight, linkWidth - 1 - 3 * s);

    ClickControl(dialog, IdExit);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

// The usage box is the system's: its icon and its six lines of text come at the system's scale.
TEST_F(ScaledProgram, UsageBoxScalesWithTheSystem) {
    ASSERT_TRUE(program.Start(""));
    HWND box = WaitForTopWindow(program.Pid(), "#32770", "plomak (quellaby)", kScenarioWait);
    ASSERT_NE(box, nullptr);
    int icons = 0;
    for (HWND child : Children(box)) {
        RECT r{};
        GetWindowRect(child, &r);
        if (_stricmp(ClassOf(child).c_str(), "Static") != 0) {
            continue;
        }
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            ++icons;
            EXPECT_EQ(r.right - r.left, ScaleToDpi(32, dpi));
        } else {
            // Six lines of a font 13 pixels high at 96 DPI.
            EXPECT_GE(r.bottom - r.top, 6 * ScaleToDpi(13, dpi));
        }
    }
    EXPECT_EQ(icons, 1);
    DismissMessageBox(box);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

TEST_F(ScaledProgram, SearchRunsThroughToThePlayer) {
    const SearchPlace place = PrepareSearchPlace(temp, "videos", {"trip\\beach day.mp4", "BEACH.mkv", "other.avi"});
    const std::string& record = place.record;
    HWND dialog = StartWithRecord(program, place.tree, place.cwd, record);
    ASSERT_NE(dialog, nullptr);
    TypeText("beach");
    ClickControl(dialog, IdSearch);

    ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "2 / 3"; }, 20000));
    // The count painted in green at the count's scaled size. The text is set before it is painted;
    // it stays on the screen through the pause that follows.
    const RECT count = Control(dialog, IdCountLabel).rect;
    int green = 0;
    WaitUntil(
        [&] {
            green = CountPixels(dialog, count, IsDarkGreen);
            return green > 20 * s * s;
        },
        3000, 20);
    EXPECT_GT(green, 20 * s * s);

    ASSERT_TRUE(WaitUntil([&] { return PathExists(record + ".done"); }, 20000));
    EXPECT_EQ(ReadFileBytes(record + ".tail"), program.Folder() + "\\temp.m3u8");
    const std::string playlist = ReadFileBytes(record + ".m3u8");
    EXPECT_NE(playlist.find("BEACH.mkv"), std::string::npos);
    EXPECT_NE(playlist.find("beach day.mp4"), std::string::npos);
    program.Kill();
}

}  // namespace
