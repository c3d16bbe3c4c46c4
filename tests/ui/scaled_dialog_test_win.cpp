// The real dialog built in this process at the DPI of the prefix the test runs in (96, or that of
// a scaled test prefix), read back from its own windows, fonts and canvas surface: the layout,
// each text in its control's own font, the picture, and a change of DPI as Windows sends it.
#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "tests/scan/test_files_win.h"
#include "tests/ui/canvas_expectations.h"
#include "ui/canvas_win.h"
#include "ui/decoration_win.h"
#include "ui/decoration.h"
#include "ui/dialog_host_win.h"
#include "ui/dpi_win.h"
#include "ui/layout.h"
#include "ui/main_dialog_proc_win.h"
#include "ui/main_dialog_win.h"
#include "ui/search_flow_win.h"
#include "ui/term_box_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int TextControls[] = {IdFoundLabel, IdCountLabel, IdHelpLink, IdFolderLabel, IdSearch, IdExit, IdTermBox};

RECT RectIn(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

PixelRect AsPixelRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

SIZE IconSize(HWND dialog, WPARAM which) {
    SIZE size{0, 0};
    ICONINFO info{};
    const auto icon = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, which, 0));
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        size = {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return size;
}

// Everything a DPI decides, as the dialog shows it now.
struct Snapshot {
    RECT client{};
    std::vector<RECT> rects;
    std::vector<LOGFONTA> fonts;
    SIZE bigIcon{};
    SIZE smallIcon{};
    int surfaceDpi = 0;
    std::vector<COLORREF> picture;
};

Snapshot Take(HWND dialog) {
    Snapshot s;
    GetClientRect(dialog, &s.client);
    for (const LaidOutControl& c : LayoutAtDpi(96).controls) {
        HWND control = GetDlgItem(dialog, c.id);
        s.rects.push_back(RectIn(dialog, control));
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        s.fonts.push_back(font);
    }
    s.bigIcon = IconSize(dialog, ICON_BIG);
    s.smallIcon = IconSize(dialog, ICON_SMALL);
    if (const CanvasSurface* surface = SurfaceOfCanvas(GetDlgItem(dialog, IdCanvas))) {
        s.surfaceDpi = surface->dpi;
        for (int y = 0; y < surface->height; ++y) {
            for (int x = 0; x < surface->width; ++x) {
                s.picture.push_back(GetPixel(surface->dc.get(), x, y));
            }
        }
    }
    return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_TRUE(EqualRect(&a.client, &b.client));
    ASSERT_EQ(a.rects.size(), b.rects.size());
    for (size_t n = 0; n < a.rects.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(EqualRect(&a.rects[n], &b.rects[n]));
        EXPECT_EQ(a.fonts[n].lfHeight, b.fonts[n].lfHeight);
        EXPECT_STREQ(a.fonts[n].lfFaceName, b.fonts[n].lfFaceName);
        EXPECT_EQ(a.fonts[n].lfWeight, b.fonts[n].lfWeight);
    }
    EXPECT_EQ(a.bigIcon.cx, b.bigIcon.cx);
    EXPECT_EQ(a.smallIcon.cx, b.smallIcon.cx);
    EXPECT_EQ(a.surfaceDpi, b.surfaceDpi);
    EXPECT_TRUE(a.picture == b.picture) << "the picture differs";
}

// What Windows suggests: the window's rectangle scaled about its top-left corner.
RECT Suggested(HWND dialog, int fromDpi, int toDpi) {
    RECT window{};
    GetWindowRect(dialog, &window);
    return {window.left, window.top, window.left + MulDiv(window.right - window.left, toDpi, fromDpi),
            window.top + MulDiv(window.bottom - window.top, toDpi, fromDpi)};
}

INT_PTR ChangeDpi(HWND dialog, int dpi, const RECT* suggested) {
    return MainDialogProc(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(suggested));
}

// The layout of that DPI, the dialog font of its face and height, and the icons of its sizes.
void ExpectLaidOutAt(HWND dialog, int dpi) {
    SCOPED_TRACE(testing::Message() << "laid out at " << dpi);
    const DialogLayout layout = LayoutAtDpi(dpi);
    EXPECT_EQ(MainDialogDpi, dpi);
    const Snapshot s = Take(dialog);
    EXPECT_EQ(s.client.right, layout.clientWidth);
    EXPECT_EQ(s.client.bottom, layout.clientHeight);
    for (size_t n = 0; n < layout.controls.size(); ++n) {
        const LaidOutControl& c = layout.controls[n];
        SCOPED_TRACE(c.id);
        const PixelRect got = AsPixelRect(s.rects[n]);
        if (c.id == IdTermBox) {
            // The combo box's own height is its edit field's; the layout's includes the list, which
            // the combo box makes a whole number of items high.
            RECT dropped{};
            SendMessageA(GetDlgItem(dialog, IdTermBox), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            EXPECT_EQ(got.left, c.rect.left);
            EXPECT_EQ(got.top, c.rect.top);
            EXPECT_EQ(got.right, c.rect.right);
            EXPECT_LE(dropped.bottom - dropped.top, c.rect.Height());
            EXPECT_GT(2 * (dropped.bottom - dropped.top), c.rect.Height());
            EXPECT_LE(got.bottom, layout.RectOf(IdCountLabel).top) << "the term box runs into the result line";
        } else {
            EXPECT_EQ(got, c.rect);
        }
        if (c.id != IdCanvas && c.id != IdCountLabel) {
            EXPECT_STREQ(s.fonts[n].lfFaceName, DialogFaceAtDpi(dpi));
            EXPECT_LE(-s.fonts[n].lfHeight, ScaleToDpi(DialogFontHeight, dpi));
            EXPECT_GE(-s.fonts[n].lfHeight * 4, ScaleToDpi(DialogFontHeight, dpi) * 3);
        }
    }
    // The dialog answers with the font its controls show.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), DialogFont());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, IdSearch), WM_GETFONT, 0, 0)), DialogFont());
    EXPECT_EQ(s.bigIcon.cx, SystemMetricAtDpi(SM_CXICON, dpi));
    EXPECT_EQ(s.smallIcon.cx, SystemMetricAtDpi(SM_CXSMICON, dpi));
    EXPECT_EQ(s.surfaceDpi, dpi);
    EXPECT_EQ(s.picture.size(), static_cast<size_t>(layout.clientWidth) * layout.clientHeight);
}

class ScaledDialog : public testing::Test {
protected:
    void SetUp() override {
        SearchRoot = "C:\\Films\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        DrawDecoration();
        FillTermBox(MainDialog);
        dialog_ = MainDialog;
        dpi_ = WindowDpi(dialog_);
    }
    void TearDown() override {
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
    }
    HWND dialog_ = nullptr;
    int dpi_ = 96;
};

TEST_F(ScaledDialog, StartsLaidOutAtTheDisplaysDpi) {
    ExpectLaidOutAt(dialog_, dpi_);
}

// Each text as the control draws it, in the control's own font: one line that fits its rectangle
// (a button's inside its frame), and "[?]" whole on that line.
TEST_F(ScaledDialog, EveryTextFitsItsControlInItsOwnFont) {
    SetDlgItemTextA(dialog_, IdFoundLabel, "Files found:");
    SetDlgItemTextA(dialog_, IdTermBox, "a term typed in");
    const HDC dc = GetDC(dialog_);
    for (int id : TextControls) {
        HWND control = GetDlgItem(dialog_, id);
        char text[512] = {};
        GetWindowTextA(control, text, sizeof text);
        SCOPED_TRACE(testing::Message() << id << " \"" << text << "\"");
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, 0, 0};
        const UINT prefix = id == IdFolderLabel || id == IdTermBox ? DT_NOPREFIX : 0;
        DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE | prefix);
        SelectObject(dc, old);
        RECT client{};
        GetClientRect(control, &client);
        int room = client.right;
        if (id == IdSearch || id == IdExit) {
            room -= 2 * ScaleToDpi(3, dpi_);
        } else if (id == IdTermBox) {
            room -= GetSystemMetrics(SM_CXVSCROLL) + 2 * ScaleToDpi(3, dpi_);
        }
        EXPECT_LE(needed.right, room);
        if (id != IdTermBox && id != IdCountLabel) {
            EXPECT_LE(needed.bottom, client.bottom);
        }
        if (id == IdTermBox) {
            // The edit field holds a whole line of its font.
            RECT field{};
            GetClientRect(GetWindow(control, GW_CHILD), &field);
            EXPECT_GE(field.bottom, needed.bottom);
        }
    }
    ReleaseDC(dialog_, dc);
}

// The picture at the scale: the gradient of the scaled lines outside the emblem's corner, and the
// emblem and the version text where their 96-DPI places are scaled to.
TEST_F(ScaledDialog, PictureIsDrawnAtTheScale) {
    const CanvasSurface* surface = SurfaceOfCanvas(GetDlgItem(dialog_, IdCanvas));
    ASSERT_NE(surface, nullptr);
    const HDC dc = surface->dc.get();
    const double s = dpi_ / 96.0;
    const int cornerRight = ScaleToDpi(70, dpi_), cornerTop = ScaleToDpi(83, dpi_) - 1;
    int wrong = 0;
    int strokeTop = surface->height, strokeRight = -1, textLeft = surface->width, textTop = surface->height,
        textBottom = -1;
    for (int y = 1; y < surface->height; ++y) {
        for (int x = 0; x < surface->width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const COLORREF gradient = canvas_expectations::Grey(GradientGrey(x + y, dpi_));
            if (x < cornerRight && y >= cornerTop) {
                // The version text is mid-grey, smoothed into the gradient where the face is
                // an outline one; none of the strokes' 26 greys has a red equal to its green.
                const bool grey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
                if (c != gradient && grey && y >= ScaleToDpi(VersionTextY, dpi_)) {
                    textLeft = std::min(textLeft, x);
                    textTop = std::min(textTop, y);
                    textBottom = std::max(textBottom, y);
                } else if (c != gradient) {
                    EXPECT_TRUE(canvas_expectations::IsJitteredGrey(c)) << x << "," << y;
                    strokeTop = std::min(strokeTop, y);
                    strokeRight = std::max(strokeRight, x);
                }
            } else if (c != gradient && wrong++ < 5) {
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << c << ", not " << gradient;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The frame's top at 83 and the end of the longest short stroke at 66, scaled; the strokes
    // are as wide as the scaled pixel.
    const int pen = EmblemPenWidth(dpi_);
    EXPECT_NEAR(strokeTop, 83 * s - pen / 2, 1.0);
    EXPECT_NEAR(strokeRight, 66 * s + pen / 2, 1.0 + pen / 2);
    // The version text's cell starts at (27, 107) scaled and ends inside the canvas.
    EXPECT_GE(textLeft, ScaleToDpi(VersionTextX, dpi_));
    EXPECT_LE(textLeft, ScaleToDpi(VersionTextX + 3, dpi_));
    EXPECT_GE(textTop, ScaleToDpi(VersionTextY, dpi_));
    EXPECT_LT(textBottom, surface->height - 1);
    EXPECT_LE(ScaleToDpi(VersionTextY, dpi_) + surface->lineHeight, surface->height);
}

// Moving to a monitor of another DPI and back: laid out for each, and back where it started as a
// start at that DPI lays it out, picture and fonts included.
TEST_F(ScaledDialog, DpiChangeLaysOutAsAStartAtThatDpi) {
    const Snapshot start = Take(dialog_);
    for (int other : {96, 120, 144, 192}) {
        if (other == dpi_) {
            continue;
        }
        SCOPED_TRACE(other);
        const RECT there = Suggested(dialog_, dpi_, other);
        EXPECT_NE(ChangeDpi(dialog_, other, &there), 0);
        ExpectLaidOutAt(dialog_, other);
        RECT window{};
        GetWindowRect(dialog_, &window);
        EXPECT_EQ(window.left, there.left);
        EXPECT_EQ(window.top, there.top);
        const RECT back = Suggested(dialog_, other, dpi_);
        EXPECT_NE(ChangeDpi(dialog_, dpi_, &back), 0);
        ExpectSame(Take(dialog_), start);
    }
}

TEST_F(ScaledDialog, DpiChangeWithoutDpiOrRectangleIsIgnored) {
    const Snapshot start = Take(dialog_);
    RECT anywhere{10, 10, 900, 700};
    EXPECT_EQ(ChangeDpi(dialog_, 0, &anywhere), 0);
    EXPECT_EQ(ChangeDpi(dialog_, dpi_ == 144 ? 192 : 144, nullptr), 0);
    EXPECT_EQ(MainDialogProc(dialog_, WM_DPICHANGED, 0, 0), 0);
    ExpectSame(Take(dialog_), start);
    EXPECT_EQ(MainDialogDpi, dpi_);
}

// The term box is moved, not made again: text, selection, items and focus stay.
TEST_F(ScaledDialog, TermBoxKeepsTextSelectionItemsAndFocus) {
    HWND box = GetDlgItem(dialog_, IdTermBox);
    HWND edit = GetWindow(box, GW_CHILD);
    for (const char* item : {"zebra", "apple", "mango"}) {
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    ShowWindow(dialog_, SW_SHOW);
    SetForegroundWindow(dialog_);
    SetWindowTextA(edit, "holiday 2024");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 3, 8);
    const int other = dpi_ == 192 ? 144 : 192;
    const RECT there = Suggested(dialog_, dpi_, other);
    ChangeDpi(dialog_, other, &there);
    ExpectLaidOutAt(dialog_, other);
    EXPECT_EQ(GetDlgItem(dialog_, IdTermBox), box);
    EXPECT_EQ(GetFocus(), edit);
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "holiday 2024");
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 3u);
    EXPECT_EQ(to, 8u);
    const char* sorted[] = {"apple", "mango", "zebra"};
    ASSERT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
    for (int n = 0; n < 3; ++n) {
        SendMessageA(box, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, sorted[n]);
    }
}

// A change of DPI handled by the scan's pump: the scan goes on to the end, and the dialog ends up
// laid out for the new DPI.
struct ScanRun {
    bool wholeSearch = false;  // the Search command through to its end, not only the scan
    int toDpi = 0;
    bool changedWhileScanning = false;
    int countAtChange = -1;
    RECT suggested{};
    LONG countFontBefore = 0;  // lfHeight of the count label's font around the change
    LONG countFontAfter = 0;
} TheScan;

LONG FontHeightOf(HWND control) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

constexpr UINT kStart = WM_APP;
constexpr UINT kTick = WM_APP + 1;

INT_PTR ScanHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessageA(dialog, kStart, 0, 0);
        return 0;
    case kStart:
        PostMessageA(dialog, kTick, 0, 0);
        if (TheScan.wholeSearch) {
            SearchFlow(dialog);
        } else {
            RunSearch(dialog);
            EndMainDialog();
        }
        return 1;
    case kTick: {
        char caption[32] = {};
        GetDlgItemTextA(dialog, IdSearch, caption, sizeof caption);
        char count[32] = {};
        GetDlgItemTextA(dialog, IdCountLabel, count, sizeof count);
        const bool scanning = std::strcmp(caption, "&Cancel") == 0 && ScanCount() > 0;
        const bool counted = count[0] != '\0';
        if (TheScan.wholeSearch ? counted : scanning) {
            TheScan.changedWhileScanning = scanning;
            TheScan.countAtChange = ScanCount();
            TheScan.countFontBefore = FontHeightOf(GetDlgItem(dialog, IdCountLabel));
            TheScan.suggested = Suggested(dialog, MainDialogDpi, TheScan.toDpi);
            SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(TheScan.toDpi, TheScan.toDpi),
                         reinterpret_cast<LPARAM>(&TheScan.suggested));
            TheScan.countFontAfter = FontHeightOf(GetDlgItem(dialog, IdCountLabel));
        } else {
            PostMessageA(dialog, kTick, 0, 0);
        }
        return 1;
    }
    default:
        return MainDialogProc(dialog, message, wParam, lParam);
    }
}

class ScaledDialogSearch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = testfiles::FreshFolder("scaled scan") + "\\";
        for (int folder = 0; folder < 5; ++folder) {
            for (int file = 0; file < 300; ++file) {
                testfiles::MakeFile(root_ + "f" + std::to_string(folder) + "\\n" + std::to_string(file) + ".mp3");
            }
        }
    }
    static void TearDownTestSuite() { testfiles::RemoveTree(root_); }

    // Runs the scan, or the whole Search command for a term nothing matches, on the real dialog,
    // with a change of DPI sent from inside its pump.
    void Run(bool wholeSearch) {
        SearchRoot = root_;
        FullSearchRoot = root_;
        ASSERT_NE(BuildMainDialog(), nullptr);
        DrawDecoration();
        dialog_ = MainDialog;
        const PixelRect box = LayoutAtDpi(MainDialogDpi).RectOf(IdTermBox);
        AddControl({.kind = ControlKind::ComboBox, .id = IdTermBox, .x = box.left, .y = box.top,
                    .width = box.Width(), .height = box.Height()});
        SetDlgItemTextA(dialog_, IdTermBox, "nothing like it");
        TheScan = {};
        TheScan.wholeSearch = wholeSearch;
        TheScan.toDpi = WindowDpi(dialog_) == 144 ? 192 : 144;
        RunMainDialog(ScanHandler);
    }

    static std::string root_;
    HWND dialog_ = nullptr;
};

std::string ScaledDialogSearch::root_;

// The scan goes on to the end, and the dialog ends up laid out for the new DPI.
TEST_F(ScaledDialogSearch, ScanGoesOnThroughADpiChange) {
    Run(false);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_TRUE(TheScan.changedWhileScanning);
    EXPECT_LT(TheScan.countAtChange, 1500);
    EXPECT_EQ(ScanCount(), 1500);
    EXPECT_EQ(MainDialogDpi, TheScan.toDpi);
}

// Once the count is shown in its own font, a change of DPI makes that font again at the new scale.
TEST_F(ScaledDialogSearch, CountFontFollowsADpiChange) {
    Run(true);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(TheScan.countAtChange, 1500);
    EXPECT_NE(TheScan.countFontBefore, TheScan.countFontAfter);
    EXPECT_EQ(TheScan.countFontAfter, -ScaleToDpi(CountFontHeight, TheScan.toDpi));
}

}  // namespace
