// The labels on the picture of the real dialog, built in this process at the DPI of the prefix the
// test runs in, read back by their pixels: a text set after others looks as that text set alone on
// a dialog that never showed another, in today's palette and in the high-contrast one.
#include "base/shared_state.h"
#include "tests/support/messages_win.h"
#include "ui/count_font_win.h"
#include "ui/decoration_win.h"
#include "ui/dialog_host_win.h"
#include "ui/label_text_win.h"
#include "ui/main_dialog_win.h"
#include "ui/palette_win.h"
#include "ui/term_box_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using e2e::Settle;

std::vector<COLORREF> BoxOf(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(dialog);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    ReleaseDC(dialog, dc);
    return pixels;
}

SystemColours SystemColoursNow() {
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HOTLIGHT),
            GetSysColor(COLOR_BTNFACE)};
}

class LabelText : public ::testing::Test {
protected:
    void TearDown() override {
        EndDialog();
        UsePalette(nullptr, SystemPalette());
    }

    // A dialog shown and painted in the palette, as a search finds it.
    HWND OpenDialog(const Palette& palette) {
        EndDialog();
        SearchRoot = "C:\\Films\\";
        HWND dialog = BuildMainDialog();
        if (dialog) {
            FillTermBox(dialog);
            UsePalette(dialog, palette);
            DrawDecoration();
            ShowWindow(dialog, SW_SHOW);
            Settle(200);
        }
        return dialog;
    }

    static void EndDialog() {
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
    }
};

// Today's palette, and the high-contrast one of the system's colours as they are (those of High
// Contrast Black in the prefix made for it). Each label, after the texts set before its last one,
// looks as the system paints it whole with that text (as after the dialog was covered): the
// picture, and on it the last text alone.
TEST_F(LabelText, ALabelShowsOnlyItsLastText) {
    const struct {
        const char* name;
        Palette palette;
    } palettes[] = {
        {"today's", ChoosePalette(0, SystemColoursNow())},
        {"high contrast", ChoosePalette(HighContrastOnFlag, SystemColoursNow())},
    };
    const auto asCount = [](HWND dialog) {
        ShowCountColour(false);
        GiveCountFont(dialog);
    };
    // In turn on one dialog, as a search sets them.
    const struct {
        const char* name;
        int id;
        std::function<void(HWND)> prepare;  // as the search flow does before the label's texts
        std::vector<std::string> texts;
        std::function<void(HWND)> after;  // then, with the last text shown
    } rows[] = {
        {"progress", IdFoundLabel, nullptr, {"188200 files", "19 files", "7800 files"}, nullptr},
        {"found", IdFoundLabel, nullptr, {"199800 files", "Files found:"}, nullptr},
        {"count", IdCountLabel, asCount, {"0 / 200000", "1,234 / 5,678", "2 / 6"}, nullptr},
        {"count in a font made again", IdCountLabel, nullptr, {"0 / 200000", "2 / 6"}, RescaleCountFont},
    };
    for (const auto& palette : palettes) {
        SCOPED_TRACE(palette.name);
        HWND dialog = OpenDialog(palette.palette);
        ASSERT_NE(dialog, nullptr);
        const std::vector<COLORREF> bareFound = BoxOf(dialog, IdFoundLabel);
        const std::vector<COLORREF> bareCount = BoxOf(dialog, IdCountLabel);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.prepare) {
                row.prepare(dialog);
            }
            for (const std::string& text : row.texts) {
                SetLabelText(GetDlgItem(dialog, row.id), text);
                Settle(30);
            }
            if (row.after) {
                row.after(dialog);
            }
            Settle(100);
            const std::vector<COLORREF> shown = BoxOf(dialog, row.id);
            EXPECT_NE(shown, row.id == IdFoundLabel ? bareFound : bareCount) << "no text drawn";
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Settle(100);
            EXPECT_TRUE(BoxOf(dialog, row.id) == shown);
        }
    }
}

}  // namespace
