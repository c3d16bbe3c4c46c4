// The real dialog drawn in the high-contrast palette, read back by its pixels on the screen: every
// text at least 4.5 : 1 against what lies behind it, the picture in two colours of the system's;
// a change of the system's colours draws it again in the palette the system then asks for. The
// drawing is read in the test prefix whose system colours are High Contrast Black's (Wine always
// reports high contrast off, so the palette is given here as the system would choose it).
#include "base/shared_state.h"
#include "tests/support/messages_win.h"
#include "ui/canvas_win.h"
#include "ui/decoration.h"
#include "ui/decoration_win.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_proc_win.h"
#include "ui/main_dialog_win.h"
#include "ui/palette_win.h"
#include "ui/term_box_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

double Luminance(COLORREF colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
           0.0722 * channel(GetBValue(colour));
}

// The contrast ratio of two colours, 1 to 21.
double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SystemColours SystemColoursNow() {
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HOTLIGHT),
            GetSysColor(COLOR_BTNFACE)};
}

using e2e::Settle;

// How often each colour occurs in a control's rectangle as the screen shows the dialog, most
// frequent first.
std::vector<std::pair<COLORREF, int>> ColoursIn(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    RECT client{};
    GetClientRect(dialog, &client);
    IntersectRect(&rect, &rect, &client);
    std::map<COLORREF, int> counts;
    HDC dc = GetDC(dialog);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            ++counts[GetPixel(dc, x, y)];
        }
    }
    ReleaseDC(dialog, dc);
    std::vector<std::pair<COLORREF, int>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

class HighContrast : public ::testing::Test {
protected:
    void SetUp() override {
        SearchRoot = "C:\\Films\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        FillTermBox(MainDialog);
    }
    void TearDown() override {
        UsePalette(nullptr, SystemPalette());
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
    }
};

TEST_F(HighContrast, EveryTextIsReadableAndThePictureHasTheSystemsTwoColours) {
    const SystemColours system = SystemColoursNow();
    const char* kind = std::getenv("PLOMAK_PREFIX_KIND");
    if (!kind || std::string(kind).find("hc") == std::string::npos) {
        // Wine's own scheme is no high-contrast theme (its hot-light colour is a light grey).
        GTEST_SKIP() << "drawn in the prefix with High Contrast Black's colours";
    }
    // The prefix's registry gave the system High Contrast Black's colours.
    EXPECT_EQ(system.window, RGB(0, 0, 0));
    EXPECT_EQ(system.windowText, RGB(255, 255, 255));
    EXPECT_EQ(system.hotLight, RGB(255, 255, 0));
    const Palette palette = ChoosePalette(HighContrastOnFlag, system);
    UsePalette(MainDialog, palette);
    DrawDecoration();
    SetDlgItemTextA(MainDialog, IdFoundLabel, "Files found:");
    ShowCountColour(false);
    SetDlgItemTextA(MainDialog, IdCountLabel, "0 / 120");
    ShowWindow(MainDialog, SW_SHOW);
    RedrawWindow(MainDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(300);

    // The picture: the window colour and the strokes and the version in the window-text colour.
    const CanvasSurface* surface = SurfaceOfCanvas(GetDlgItem(MainDialog, IdCanvas));
    ASSERT_NE(surface, nullptr);
    int strokes = 0;
    for (int y = 0; y < surface->height; ++y) {
        for (int x = 0; x < surface->width; ++x) {
            const COLORREF pixel = GetPixel(surface->dc.get(), x, y);
            ASSERT_TRUE(pixel == system.window || pixel == system.windowText)
                << x << "," << y << ": " << std::hex << pixel;
            strokes += pixel == system.windowText;
        }
    }
    EXPECT_GT(strokes, 100);

    // Each text against what lies behind it: the most frequent colour in its rectangle is the
    // ground, the next the text.
    struct Row {
        const char* what;
        int id;
        COLORREF ground;  // CLR_INVALID: whatever the system draws it on
        COLORREF text;    // CLR_INVALID: whatever the system draws it in
    };
    // The system's own controls are drawn without the visual style, as in Windows' high contrast.
    const Row rows[] = {
        {"folder", IdFolderLabel, system.window, system.windowText},
        {"Files found:", IdFoundLabel, system.window, system.windowText},
        {"count", IdCountLabel, system.window, system.windowText},
        {"[?]", IdHelpLink, system.window, system.hotLight},
        {"Search", IdSearch, CLR_INVALID, CLR_INVALID},
        {"Exit", IdExit, CLR_INVALID, CLR_INVALID},
        {"term box", IdTermBox, CLR_INVALID, CLR_INVALID},
    };
    SetDlgItemTextA(MainDialog, IdTermBox, "beach");
    Settle(200);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto colours = ColoursIn(MainDialog, GetDlgItem(MainDialog, row.id));
        ASSERT_GE(colours.size(), 2u);
        const COLORREF ground = colours[0].first;
        if (row.ground != CLR_INVALID) {
            EXPECT_EQ(ground, row.ground) << std::hex << ground;
        }
        if (row.text != CLR_INVALID) {
            const auto text = std::find_if(colours.begin(), colours.end(),
                                           [&](const auto& c) { return c.first == row.text; });
            ASSERT_NE(text, colours.end()) << "no text in " << std::hex << row.text;
            EXPECT_GE(text->second, 10);
        }
        // Every colour drawn on the ground, edges of smoothed letters aside, stands out from it.
        int readable = 0;
        int drawn = 0;
        for (size_t n = 1; n < colours.size(); ++n) {
            drawn += colours[n].second;
            readable += Contrast(colours[n].first, ground) >= 4.5 ? colours[n].second : 0;
        }
        EXPECT_GE(readable * 10, drawn * 7) << readable << " of " << drawn << " pixels at 4.5 : 1";
        EXPECT_GE(Contrast(colours[1].first, ground), 4.5) << std::hex << colours[1].first << " on " << ground;
    }
}

// A change of the system's colours or of its high contrast draws the dialog again in the palette
// the system asks for: here, under Wine, today's.
TEST_F(HighContrast, ASystemColourChangeDrawsThePaletteTheSystemAsksFor) {
    UsePalette(MainDialog, ChoosePalette(HighContrastOnFlag, SystemColoursNow()));
    DrawDecoration();
    const CanvasSurface* surface = SurfaceOfCanvas(GetDlgItem(MainDialog, IdCanvas));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(GetPixel(surface->dc.get(), 0, 119), GetSysColor(COLOR_WINDOW));
    for (UINT message : {static_cast<UINT>(WM_SYSCOLORCHANGE), static_cast<UINT>(WM_SETTINGCHANGE)}) {
        SCOPED_TRACE(message);
        UsePalette(MainDialog, ChoosePalette(HighContrastOnFlag, SystemColoursNow()));
        MainDialogProc(MainDialog, message, message == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
        EXPECT_EQ(DialogPalette(), SystemPalette());
        EXPECT_FALSE(DialogPalette().highContrast);
        // The gradient again: (0, 119) lies on line 119.
        const int grey = GradientGrey(119);
        EXPECT_EQ(GetPixel(surface->dc.get(), 0, 119), RGB(grey, grey, grey));
    }
}

}  // namespace
