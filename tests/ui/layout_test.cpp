#include "ui/control_table.h"
#include "ui/decoration.h"
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

TEST(Scale, RoundsTheScaledValueHalfToEven) {
    struct Row {
        double value;
        int dpi;
        int expected;
    } rows[] = {
        {280, 96, 280}, {280, 120, 350}, {280, 144, 420}, {280, 192, 560}, {280, 288, 840},
        {11, 120, 14},     // 13.75
        {14, 120, 18},     // 17.5 goes to the even 18
        {75, 144, 112},    // 112.5 goes to 112
        {89, 144, 134},    // 133.5 goes to 134
        {1, 144, 2},       // 1.5
        {1, 120, 1},       // 1.25
        {11.5, 96, 12}, {12.5, 96, 12}, {-0.5, 96, 0},
        {-6, 144, -9}, {280, 110, 321},  // 320.83
        {280, 0, 280}, {280, -5, 280},   // a DPI the system cannot have counts as 96
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " at " << row.dpi);
        EXPECT_EQ(ScaleToDpi(row.value, row.dpi), row.expected);
    }
}

// The rectangles at three DPIs, worked out by hand from the 96-DPI layout.
TEST(Layout, RectanglesAtTheCommonScales) {
    struct Row {
        int dpi;
        int clientWidth;
        int clientHeight;
        PixelRect canvas, found, count, link, folder, search, exit, termBox;
    } rows[] = {
        {96, 280, 120, {0, 0, 280, 120}, {18, 62, 88, 82}, {88, 57, 270, 77}, {75, 91, 89, 111}, {22, 12, 262, 26},
         {94, 88, 174, 110}, {182, 88, 262, 110}, {18, 32, 262, 152}},
        {144, 420, 180, {0, 0, 420, 180}, {27, 93, 132, 123}, {132, 86, 405, 116}, {112, 136, 134, 166},
         {33, 18, 393, 39}, {141, 132, 261, 165}, {273, 132, 393, 165}, {27, 48, 393, 228}},
        {192, 560, 240, {0, 0, 560, 240}, {36, 124, 176, 164}, {176, 114, 540, 154}, {150, 182, 178, 222},
         {44, 24, 524, 52}, {188, 176, 348, 220}, {364, 176, 524, 220}, {36, 64, 524, 304}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dpi);
        const DialogLayout layout = LayoutAtDpi(row.dpi);
        EXPECT_EQ(layout.dpi, row.dpi);
        EXPECT_EQ(layout.clientWidth, row.clientWidth);
        EXPECT_EQ(layout.clientHeight, row.clientHeight);
        EXPECT_EQ(layout.RectOf(IdCanvas), row.canvas);
        EXPECT_EQ(layout.RectOf(IdFoundLabel), row.found);
        EXPECT_EQ(layout.RectOf(IdCountLabel), row.count);
        EXPECT_EQ(layout.RectOf(IdHelpLink), row.link);
        EXPECT_EQ(layout.RectOf(IdFolderLabel), row.folder);
        EXPECT_EQ(layout.RectOf(IdSearch), row.search);
        EXPECT_EQ(layout.RectOf(IdExit), row.exit);
        EXPECT_EQ(layout.RectOf(IdTermBox), row.termBox);
    }
    EXPECT_EQ(LayoutAtDpi(0).RectOf(IdSearch), (PixelRect{94, 88, 174, 110}));
    EXPECT_EQ(LayoutAtDpi(144).RectOf(12345), (PixelRect{0, 0, 0, 0}));
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// At every DPI, usual or odd: each control within a pixel of its 96-DPI rectangle scaled, inside
// the client area (but for the term box's drop-down list), and none over another but the canvas
// they all lie on. The term box's field ends above the result line.
TEST(Layout, EveryScaleKeepsControlsApartAndInside) {
    const DialogLayout at96 = LayoutAtDpi(96);
    // Within half a pixel (a pixel for a size) of the exact value × dpi / 96, in whole numbers:
    // the distance times 96.
    const auto near = [](int scaled, int base, int dpi, int halves) {
        return std::abs(scaled * 96 - base * dpi) <= halves * 48;
    };
    for (int dpi : {96, 100, 110, 120, 125, 144, 150, 168, 192, 216, 240, 288, 384, 480}) {
        SCOPED_TRACE(dpi);
        const DialogLayout layout = LayoutAtDpi(dpi);
        EXPECT_TRUE(near(layout.clientWidth, 280, dpi, 1)) << layout.clientWidth;
        EXPECT_TRUE(near(layout.clientHeight, 120, dpi, 1)) << layout.clientHeight;
        for (int n = 0; n < LaidOutControlCount; ++n) {
            const LaidOutControl& c = layout.controls[n];
            const PixelRect& base = at96.controls[n].rect;
            SCOPED_TRACE(c.id);
            EXPECT_EQ(c.id, at96.controls[n].id);
            EXPECT_TRUE(near(c.rect.left, base.left, dpi, 1));
            EXPECT_TRUE(near(c.rect.top, base.top, dpi, 1));
            EXPECT_TRUE(near(c.rect.Width(), base.Width(), dpi, 2));
            EXPECT_TRUE(near(c.rect.Height(), base.Height(), dpi, 2));
            EXPECT_GE(c.rect.left, 0);
            EXPECT_GE(c.rect.top, 0);
            EXPECT_LE(c.rect.right, layout.clientWidth);
            if (c.id != IdTermBox) {
                EXPECT_LE(c.rect.bottom, layout.clientHeight);
            }
        }
        PixelRect termField = layout.RectOf(IdTermBox);
        termField.bottom = layout.RectOf(IdCountLabel).top;
        for (int a = 1; a < LaidOutControlCount; ++a) {
            for (int b = a + 1; b < LaidOutControlCount; ++b) {
                PixelRect first = layout.controls[a].rect;
                PixelRect second = layout.controls[b].rect;
                if (layout.controls[a].id == IdTermBox) {
                    first = termField;
                }
                if (layout.controls[b].id == IdTermBox) {
                    second = termField;
                }
                EXPECT_FALSE(Overlap(first, second)) << layout.controls[a].id << " and " << layout.controls[b].id;
            }
        }
    }
}

TEST(Layout, DialogFaceIsTheRasterOneAt96Only) {
    EXPECT_STREQ(DialogFaceAtDpi(96), "MS Sans Serif");
    EXPECT_STREQ(DialogFaceAtDpi(0), "MS Sans Serif");
    for (int dpi : {110, 120, 144, 192, 288}) {
        SCOPED_TRACE(dpi);
        EXPECT_STREQ(DialogFaceAtDpi(dpi), "MS Shell Dlg");
    }
}

// A face whose characters are a given share of the height wide, and its lines 1.2 heights tall.
MeasureText FaceOfWidth(double widthPerCharacter) {
    return [widthPerCharacter](int height, std::string_view text) {
        return TextExtent{static_cast<int>(std::ceil(widthPerCharacter * height * text.size())),
                          static_cast<int>(std::ceil(1.2 * height))};
    };
}

TEST(Layout, DialogFontKeepsItsScaledHeightWhereTheCaptionsFit) {
    struct Row {
        int dpi;
        double widthPerCharacter;
        int expected;
    } rows[] = {
        {96, 0.4, 11}, {96, 2.0, 11},  // at 96 DPI the dialog's font is never changed
        {120, 0.4, 14}, {144, 0.4, 16}, {192, 0.4, 22}, {288, 0.4, 33},
        // "[?]" is 3 characters in a link 28 pixels wide at 192 DPI: 0.45 × 22 × 3 = 29.7 does
        // not fit, 0.45 × 20 × 3 = 27 does.
        {192, 0.45, 20},
        // Nothing fits: no less than three quarters of the scaled height.
        {192, 5.0, 17}, {144, 5.0, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << " dpi, " << row.widthPerCharacter);
        EXPECT_EQ(DialogFontHeightAtDpi(row.dpi, FaceOfWidth(row.widthPerCharacter)), row.expected);
    }
    EXPECT_EQ(DialogFontHeightAtDpi(144, nullptr), 16);
}

TEST(Layout, TheCaptionsAreMeasuredWithoutTheirMnemonicsInTheirOwnControls) {
    std::string seen;
    DialogFontHeightAtDpi(144, [&](int, std::string_view text) {
        seen += std::string(text) + "|";
        return TextExtent{0, 0};
    });
    EXPECT_EQ(seen, "[?]|Files found:|Search|Cancel|Exit|C:|");
}

// The picture at another DPI: line i takes the grey of line i × 96 / DPI, the lines reach twice
// the scaled width, and every emblem coordinate lies within a pixel of its 96-DPI place scaled.
TEST(ScaledDecoration, GradientAndEmblemFollowTheScale) {
    EXPECT_EQ(GradientLineCountAtDpi(96), GradientLineCount);
    EXPECT_EQ(GradientLineCountAtDpi(144), 841);
    EXPECT_EQ(GradientLineCountAtDpi(192), 1121);
    for (int i = 0; i < GradientLineCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GradientGrey(i, 96), GradientGrey(i));
        EXPECT_EQ(GradientGrey(2 * i, 192), GradientGrey(i));
        EXPECT_EQ(GradientGrey(3 * i, 288), GradientGrey(i));
    }
    EXPECT_EQ(GradientGrey(0, 144), 162);
    EXPECT_EQ(GradientGrey(516, 144), 255);  // 344 at 96

    EXPECT_EQ(EmblemPenWidth(96), 1);
    EXPECT_EQ(EmblemPenWidth(120), 1);
    EXPECT_EQ(EmblemPenWidth(144), 2);
    EXPECT_EQ(EmblemPenWidth(192), 2);
    EXPECT_EQ(EmblemPenWidth(288), 3);

    const auto at96 = EmblemShapes();
    for (int dpi : {110, 120, 144, 192, 288}) {
        SCOPED_TRACE(dpi);
        const double s = dpi / 96.0;
        const auto scaled = EmblemShapes(dpi);
        for (int n = 0; n < EmblemShapeCount; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(scaled[n].kind, at96[n].kind);
            // The 96-DPI coordinate was itself rounded from a half: within a pixel and a half.
            EXPECT_LE(std::abs(scaled[n].x1 - at96[n].x1 * s), 0.5 * s + 0.5 + 1e-9);
            EXPECT_LE(std::abs(scaled[n].y1 - at96[n].y1 * s), 0.5 * s + 0.5 + 1e-9);
            EXPECT_LE(std::abs(scaled[n].x2 - at96[n].x2 * s), 0.5 * s + 0.5 + 1e-9);
            EXPECT_LE(std::abs(scaled[n].y2 - at96[n].y2 * s), 0.5 * s + 0.5 + 1e-9);
        }
        // The frame, whose corners are whole numbers at 96 DPI, scales to within half a pixel.
        EXPECT_LE(std::abs(scaled[18].x1 * 96 - 10 * dpi), 48);
        EXPECT_LE(std::abs(scaled[18].y1 * 96 - 83 * dpi), 48);
        EXPECT_LE(std::abs(scaled[18].x2 * 96 - 38 * dpi), 48);
        EXPECT_LE(std::abs(scaled[18].y2 * 96 - 110 * dpi), 48);
    }
    // At 192 DPI each half of the first pass is a whole pixel: box (23, 169) - (73, 217).
    const auto at192 = EmblemShapes(192);
    EXPECT_EQ(at192[0].x1, 23);
    EXPECT_EQ(at192[0].y1, 169);
    EXPECT_EQ(at192[0].x2, 73);
    EXPECT_EQ(at192[0].y2, 217);
    EXPECT_EQ(at192[0].d, 48);
}

}  // namespace
