// The picture on the real dialog's canvas, read back from the canvas's off-screen surface.
#include "base/shared_state.h"
#include "ui/canvas_win.h"
#include "ui/decoration.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <vector>

namespace {

constexpr int Width = 280;
constexpr int Height = 120;

// The emblem and the version text lie inside this corner; everywhere else is gradient only.
bool InEmblemCorner(int x, int y) { return x < 70 && y >= 83; }

COLORREF Grey(int level) { return RGB(level, level, level); }
COLORREF GradientAt(int x, int y) { return Grey(GradientGrey(x + y)); }

bool IsJitteredGrey(COLORREF c) {
    return GetGValue(c) == 128 && GetBValue(c) == 128 && GetRValue(c) >= 98 && GetRValue(c) <= 158;
}

struct Picture {
    std::vector<COLORREF> pixels = std::vector<COLORREF>(Width * Height);
    COLORREF At(int x, int y) const { return pixels[y * Width + x]; }
};

std::array<COLORREF, EmblemShapeCount> EmblemColours() {
    std::array<COLORREF, EmblemShapeCount> colours{};
    JitterSequence jitter;
    for (COLORREF& c : colours) {
        c = JitteredGrey(jitter.Next());
    }
    return colours;
}

// Builds the real dialog as the program does and draws its picture; the dialog stays hidden.
class CanvasPicture : public testing::Test {
protected:
    void SetUp() override { Build(); }
    void TearDown() override { Destroy(); }

    void Build() {
        SearchRoot = "C:\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        canvas_ = GetDlgItem(MainDialog, IdCanvas);
        ASSERT_NE(canvas_, nullptr);
        surface_ = SurfaceOfCanvas(canvas_);
        ASSERT_NE(surface_, nullptr);
        DrawDecoration();
    }

    void Destroy() {
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
        surface_ = nullptr;
    }

    Picture Read() const {
        Picture picture;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                picture.pixels[y * Width + x] = GetPixel(surface_->dc.get(), x, y);
            }
        }
        return picture;
    }

    HWND canvas_ = nullptr;
    CanvasSurface* surface_ = nullptr;
};

TEST_F(CanvasPicture, GradientOutsideTheEmblem) {
    ASSERT_EQ(surface_->width, Width);
    ASSERT_EQ(surface_->height, Height);
    const Picture picture = Read();
    struct Checkpoint {
        int x, y, grey;
    };
    const Checkpoint checkpoints[] = {
        {0, 1, 163}, {0, 119, 194}, {55, 1, 178}, {111, 1, 192}, {167, 1, 208}, {223, 1, 222},
        {279, 57, 252}, {279, 64, 254}, {279, 65, 255}, {225, 119, 255}, {279, 119, 255},
    };
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ")");
        EXPECT_EQ(picture.At(c.x, c.y), Grey(c.grey));
    }
    int wrong = 0;
    for (int y = 1; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (InEmblemCorner(x, y)) {
                continue;
            }
            if (picture.At(x, y) != GradientAt(x, y) && wrong++ < 5) {
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << picture.At(x, y)
                              << ", not the grey " << std::dec << GradientGrey(x + y);
            }
            if (x + y >= 344) {
                EXPECT_EQ(picture.At(x, y), RGB(255, 255, 255));
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Row 0 holds only the left-out end pixels of the gradient lines.
TEST_F(CanvasPicture, TopRowKeepsTheButtonFaceFill) {
    const Picture picture = Read();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int x = 0; x < Width; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(picture.At(x, 0), face);
    }
}

TEST_F(CanvasPicture, EmblemStrokesAreJitteredGreys) {
    const Picture picture = Read();
    int strokePixels = 0;
    for (int y = 83; y < Height; ++y) {
        for (int x = 0; x < 70; ++x) {
            const COLORREF c = picture.At(x, y);
            if (c == GradientAt(x, y)) {
                continue;
            }
            ++strokePixels;
            EXPECT_TRUE(IsJitteredGrey(c)) << "(" << x << "," << y << ") is " << std::hex << c;
        }
    }
    EXPECT_GT(strokePixels, 200);
}

// The short lines are drawn last, over nothing of each other, with the draws 20 to 26 of the
// sequence: a wrong draw order or a shared colour shows here. Each leaves out its end pixel.
TEST_F(CanvasPicture, ShortLinesTakeTheirOwnDrawsAndLeaveOutTheEndPixel) {
    const Picture picture = Read();
    const auto colours = EmblemColours();
    const auto shapes = EmblemShapes();
    for (int n = 19; n < EmblemShapeCount; ++n) {
        const EmblemShape& line = shapes[n];
        SCOPED_TRACE(testing::Message() << "line " << n - 18 << " (" << line.x1 << "," << line.y1 << ")-(" << line.x2
                                        << "," << line.y2 << ")");
        const int dx = (line.x2 > line.x1) - (line.x2 < line.x1);
        const int dy = (line.y2 > line.y1) - (line.y2 < line.y1);
        for (int x = line.x1, y = line.y1; x != line.x2; x += dx, y += dy) {
            EXPECT_EQ(picture.At(x, y), colours[n]) << "at (" << x << "," << y << ")";
        }
        if (dy == 0) {
            EXPECT_EQ(picture.At(line.x2, line.y2), GradientAt(line.x2, line.y2));
            EXPECT_EQ(picture.At(line.x1 - 1, line.y1), GradientAt(line.x1 - 1, line.y1));
        }
    }
}

// Row 83 is the frame's top: nothing else reaches it, so every stroke pixel there has the 19th draw.
TEST_F(CanvasPicture, FrameTopHasTheNineteenthDraw) {
    const Picture picture = Read();
    const auto colours = EmblemColours();
    int framePixels = 0;
    for (int x = 0; x < 70; ++x) {
        if (picture.At(x, 83) != GradientAt(x, 83)) {
            ++framePixels;
            EXPECT_EQ(picture.At(x, 83), colours[18]) << "at x " << x;
            EXPECT_GE(x, 10);
            EXPECT_LT(x, 38);
        }
    }
    EXPECT_GT(framePixels, 0);
}

// The version text, drawn again by itself on white with the surface's own font, gives the glyph
// pixels; on the canvas those are mid-grey and the rest of its cell below the frame is gradient.
TEST_F(CanvasPicture, VersionTextIsMidGreyAtItsPlace) {
    const Picture picture = Read();
    const HDC dc = surface_->dc.get();
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Wine gives an antialiased stand-in when its own fonts are not in the prefix (fonts-wine).
    ASSERT_STREQ(face, "MS Sans Serif");
    ASSERT_EQ(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0) << "not the raster font";
    EXPECT_EQ(surface_->lineHeight, metrics.tmHeight + metrics.tmExternalLeading);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, VersionText, sizeof VersionText - 1, &extent));
    ASSERT_GT(extent.cx, 0);

    const HDC reference = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, Width, Height);
    const HGDIOBJ oldBitmap = SelectObject(reference, bitmap);
    const HGDIOBJ oldFont = SelectObject(reference, GetCurrentObject(dc, OBJ_FONT));
    RECT all{0, 0, Width, Height};
    FillRect(reference, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(reference, RGB(0, 0, 0));
    SetBkMode(reference, TRANSPARENT);
    TextOutA(reference, VersionTextX, VersionTextY, VersionText, sizeof VersionText - 1);

    int glyphPixels = 0;
    for (int y = VersionTextY; y < Height; ++y) {
        for (int x = VersionTextX; x < VersionTextX + extent.cx; ++x) {
            const bool glyph = GetPixel(reference, x, y) != RGB(255, 255, 255);
            const bool underFrame = y < 110 && x < 38;
            if (underFrame) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "(" << x << "," << y << ")");
            if (glyph) {
                ++glyphPixels;
                EXPECT_EQ(picture.At(x, y), RGB(128, 128, 128));
            } else {
                EXPECT_EQ(picture.At(x, y), GradientAt(x, y));
            }
        }
    }
    SelectObject(reference, oldFont);
    SelectObject(reference, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(reference);
    EXPECT_GT(glyphPixels, 15);

    // The current position ends at the start of the next line.
    EXPECT_EQ(surface_->x, 0);
    EXPECT_EQ(surface_->y, VersionTextY + surface_->lineHeight);
    POINT at{};
    GetCurrentPositionEx(dc, &at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, VersionTextY + surface_->lineHeight);
    EXPECT_EQ(GetTextAlign(dc) & TA_UPDATECP, static_cast<UINT>(TA_UPDATECP));
}

// Nothing seeds the colours: a second dialog gets the identical picture.
TEST_F(CanvasPicture, EveryBuildDrawsTheSamePicture) {
    const Picture first = Read();
    Destroy();
    EXPECT_EQ(SurfaceOfCanvas(canvas_), nullptr);
    Build();
    const Picture second = Read();
    int different = 0;
    for (size_t n = 0; n < first.pixels.size(); ++n) {
        different += first.pixels[n] != second.pixels[n];
    }
    EXPECT_EQ(different, 0);
}

// WM_DRAWITEM to the dialog copies the surface; an item action without ODA_DRAWENTIRE copies nothing.
TEST_F(CanvasPicture, DrawItemCopiesTheSurface) {
    const Picture picture = Read();
    const HDC target = CreateCompatibleDC(surface_->dc.get());
    const HBITMAP bitmap = CreateCompatibleBitmap(surface_->dc.get(), Width, Height);
    const HGDIOBJ oldBitmap = SelectObject(target, bitmap);
    const COLORREF sentinel = RGB(0xCC, 0x11, 0xCC);
    const HBRUSH sentinelBrush = CreateSolidBrush(sentinel);
    RECT all{0, 0, Width, Height};
    FillRect(target, &all, sentinelBrush);

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = IdCanvas;
    item.hwndItem = canvas_;
    item.hDC = target;
    item.rcItem = all;
    item.itemAction = ODA_FOCUS;
    SendMessageA(MainDialog, WM_DRAWITEM, IdCanvas, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(GetPixel(target, 0, 1), sentinel);
    EXPECT_EQ(GetPixel(target, 279, 119), sentinel);

    item.itemAction = ODA_DRAWENTIRE;
    SendMessageA(MainDialog, WM_DRAWITEM, IdCanvas, reinterpret_cast<LPARAM>(&item));
    int different = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            different += GetPixel(target, x, y) != picture.At(x, y);
        }
    }
    EXPECT_EQ(different, 0);
    SelectObject(target, oldBitmap);
    DeleteObject(bitmap);
    DeleteObject(sentinelBrush);
    DeleteDC(target);
}

}  // namespace
