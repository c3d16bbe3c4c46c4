#pragma once
// What the canvas picture must look like, pixel by pixel, for tests that read it from the surface
// or from the screen.
#include "ui/decoration.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <functional>

namespace canvas_expectations {

constexpr int Width = 280;
constexpr int Height = 120;

// The emblem and the version text lie inside this corner; everywhere else is gradient only.
inline bool InEmblemCorner(int x, int y) { return x < 70 && y >= 83; }

inline COLORREF Grey(int level) { return RGB(level, level, level); }
inline COLORREF GradientAt(int x, int y) { return Grey(GradientGrey(x + y)); }

inline bool IsJitteredGrey(COLORREF c) {
    return GetGValue(c) == 128 && GetBValue(c) == 128 && GetRValue(c) >= 98 && GetRValue(c) <= 158;
}

// The colours of the 26 emblem shapes, in drawing order.
inline std::array<COLORREF, EmblemShapeCount> EmblemColours() {
    std::array<COLORREF, EmblemShapeCount> colours{};
    JitterSequence jitter;
    for (COLORREF& c : colours) {
        c = JitteredGrey(jitter.Next());
    }
    return colours;
}

using PixelAt = std::function<COLORREF(int x, int y)>;
using Skip = std::function<bool(int x, int y)>;

// Outside the emblem corner (and what skip names): row 0 is the button face, every other pixel
// the grey of its gradient line, white from x + y = 344 on.
inline void ExpectGradient(const PixelAt& at, const Skip& skip = {}) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int wrong = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (InEmblemCorner(x, y) || (skip && skip(x, y))) {
                continue;
            }
            const COLORREF expected = y == 0 ? face : GradientAt(x, y);
            const COLORREF c = at(x, y);
            if (c != expected && wrong++ < 5) {
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << c << ", not " << expected;
            }
            if (x + y >= 344 && y > 0) {
                EXPECT_EQ(c, RGB(255, 255, 255)) << "(" << x << "," << y << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Inside the emblem corner every pixel is gradient or a jittered grey, and the seven short lines,
// drawn last over nothing of each other, have the draws 20 to 26 of the sequence, each without
// its end pixel.
inline void ExpectEmblem(const PixelAt& at) {
    int strokePixels = 0;
    for (int y = 83; y < Height; ++y) {
        for (int x = 0; x < 70; ++x) {
            const COLORREF c = at(x, y);
            if (c != GradientAt(x, y)) {
                ++strokePixels;
                EXPECT_TRUE(IsJitteredGrey(c)) << "(" << x << "," << y << ") is " << std::hex << c;
            }
        }
    }
    EXPECT_GT(strokePixels, 200);

    const auto colours = EmblemColours();
    const auto shapes = EmblemShapes();
    for (int n = 19; n < EmblemShapeCount; ++n) {
        const EmblemShape& line = shapes[n];
        SCOPED_TRACE(testing::Message() << "line " << n - 18 << " (" << line.x1 << "," << line.y1 << ")-(" << line.x2
                                        << "," << line.y2 << ")");
        const int dx = (line.x2 > line.x1) - (line.x2 < line.x1);
        const int dy = (line.y2 > line.y1) - (line.y2 < line.y1);
        for (int x = line.x1, y = line.y1; x != line.x2; x += dx, y += dy) {
            EXPECT_EQ(at(x, y), colours[n]) << "at (" << x << "," << y << ")";
        }
        if (dy == 0) {
            EXPECT_EQ(at(line.x2, line.y2), GradientAt(line.x2, line.y2));
            EXPECT_EQ(at(line.x1 - 1, line.y1), GradientAt(line.x1 - 1, line.y1));
        }
    }

    // Row 83 is the frame's top and nothing else reaches it: the 19th draw.
    int framePixels = 0;
    for (int x = 0; x < 70; ++x) {
        if (at(x, 83) != GradientAt(x, 83)) {
            ++framePixels;
            EXPECT_EQ(at(x, 83), colours[18]) << "at x " << x;
            EXPECT_GE(x, 10);
            EXPECT_LT(x, 38);
        }
    }
    EXPECT_GT(framePixels, 0);
}

// The canvas font as the program makes it: MS Sans Serif, 8 points at the screen's dots per inch.
inline HFONT MakeCanvasFont() {
    const HDC screen = GetDC(nullptr);
    LOGFONTA font{};
    font.lfHeight = -(GetDeviceCaps(screen, LOGPIXELSY) * 8 / 72);
    ReleaseDC(nullptr, screen);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

// The version text, drawn again by itself on white in the canvas font, gives the glyph pixels:
// on the canvas those are exactly mid-grey, and the rest of its cell below the frame is gradient.
inline void ExpectVersionText(const PixelAt& at, HFONT font) {
    const HDC screen = GetDC(nullptr);
    const HDC reference = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, Width, Height);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ oldBitmap = SelectObject(reference, bitmap);
    const HGDIOBJ oldFont = SelectObject(reference, font);

    char face[LF_FACESIZE] = {};
    GetTextFaceA(reference, LF_FACESIZE, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(reference, &metrics);
    SIZE extent{};
    GetTextExtentPoint32A(reference, VersionText, sizeof VersionText - 1, &extent);
    RECT all{0, 0, Width, Height};
    FillRect(reference, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(reference, RGB(0, 0, 0));
    SetBkMode(reference, TRANSPARENT);
    TextOutA(reference, VersionTextX, VersionTextY, VersionText, sizeof VersionText - 1);

    // Wine gives an antialiased stand-in when its own fonts are missing from the prefix (fonts-wine).
    EXPECT_STREQ(face, "MS Sans Serif");
    EXPECT_EQ(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0) << "not the raster font";
    EXPECT_GT(extent.cx, 0);
    int glyphPixels = 0;
    int wrong = 0;
    for (int y = VersionTextY; y < Height; ++y) {
        for (int x = VersionTextX; x < VersionTextX + extent.cx; ++x) {
            if (y < 110 && x < 38) {
                continue;  // under the frame's bottom-right curve
            }
            const bool glyph = GetPixel(reference, x, y) != RGB(255, 255, 255);
            glyphPixels += glyph;
            const COLORREF expected = glyph ? RGB(128, 128, 128) : GradientAt(x, y);
            if (at(x, y) != expected && wrong++ < 5) {
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << at(x, y) << ", not " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(glyphPixels, 15);
    SelectObject(reference, oldFont);
    SelectObject(reference, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(reference);
}

}  // namespace canvas_expectations
