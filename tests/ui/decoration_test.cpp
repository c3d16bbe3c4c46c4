/*
 * Checks the numbers behind the picture without a window or a device context: the rounding, the
 * grey of each gradient line, the emblem's shapes, the rounded boxes and the random shift of the
 * stroke colours. Rounding comes first because the greys and the box corners rest on its treatment
 * of exact halves. Expected values are written out or worked out again in integers, so an error in
 * the floating-point path can't hide in the test too. The random sequence carries state from call
 * to call, so each test that draws from it starts its own.
 */
#include "ui/decoration.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

// An exact half goes to the even neighbour, so 11.5 and 12.5 both give 12. Values just off a half,
// such as 0.4999999 and 2.5000001, must still go to the nearest whole number.
TEST(Decoration, RoundsHalfToEven) {
    const std::pair<double, int> cases[] = {
        {11.5, 12}, {12.5, 12}, {84.5, 84}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {0.5, 0}, {1.5, 2},
        {162.5, 162}, {177.5, 178}, {0.4999999, 0}, {2.5000001, 3}, {-0.7, -1}, {-0.3, 0}, {7.0, 7}, {-6.0, -6},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RoundHalfEven(value), expected);
    }
}

TEST(Decoration, GradientGreyCheckpoints) {
    const std::pair<int, int> cases[] = {
        {0, 162}, {1, 163}, {56, 178}, {112, 192}, {119, 194}, {168, 208},
        {224, 222}, {336, 252}, {343, 254}, {344, 255}, {398, 255}, {560, 255},
    };
    for (const auto& [i, grey] : cases) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GradientGrey(i), grey);
    }
}

// The level times 112 is the integer (140 + i) * 30 + 14000, so every line's grey can be worked out
// without floating point; this catches a tie that floating point would push off .5.
TEST(Decoration, GradientGreyMatchesIntegerWorkingOnEveryLine) {
    ASSERT_EQ(GradientLineCount, 561);
    for (int i = 0; i < GradientLineCount; ++i) {
        SCOPED_TRACE(i);
        const int scaled = (140 + i) * 30 + 14000;
        int grey = scaled / 112;
        const int remainder = scaled % 112;
        if (remainder > 56 || (remainder == 56 && grey % 2 == 1)) {
            ++grey;
        }
        EXPECT_EQ(GradientGrey(i), grey > 255 ? 255 : grey);
    }
}

// Six passes of one box and two lines, then the frame, then seven strokes make 26 shapes. Each
// pass moves the box's edges in by half a pixel, and rounding to even makes the steps uneven: left
// edges 11.5, 12, 12.5, 13, 13.5, 14 become 12, 12, 12, 13, 14, 14. The order matters, since later
// shapes cover earlier ones.
TEST(Decoration, EmblemShapesInDrawingOrder) {
    using K = EmblemShape::Kind;
    const EmblemShape expected[EmblemShapeCount] = {
        {K::Box, 12, 84, 36, 108, 24}, {K::Line, 18, 105, 2, 130, 0}, {K::Line, 16, 110, -1, 135, 0},
        {K::Box, 12, 85, 36, 108, 23}, {K::Line, 18, 105, 1, 130, 0}, {K::Line, 15, 110, -2, 135, 0},
        {K::Box, 12, 86, 36, 108, 22}, {K::Line, 18, 105, 0, 130, 0}, {K::Line, 14, 110, -3, 135, 0},
        {K::Box, 13, 86, 35, 107, 21}, {K::Line, 17, 105, 0, 130, 0}, {K::Line, 13, 110, -4, 135, 0},
        {K::Box, 14, 86, 34, 106, 20}, {K::Line, 16, 105, 0, 130, 0}, {K::Line, 12, 110, -5, 135, 0},
        {K::Box, 14, 87, 34, 106, 19}, {K::Line, 16, 105, -1, 130, 0}, {K::Line, 11, 110, -6, 135, 0},
        {K::Box, 10, 83, 38, 110, 27},
        {K::Line, 14, 95, 19, 100, 0}, {K::Line, 16, 94, 20, 98, 0}, {K::Line, 28, 94, 33, 99, 0},
        {K::Line, 30, 93, 34, 97, 0}, {K::Line, 40, 88, 47, 88, 0}, {K::Line, 40, 92, 57, 92, 0},
        {K::Line, 40, 96, 67, 96, 0},
    };
    const auto shapes = EmblemShapes();
    for (int n = 0; n < EmblemShapeCount; ++n) {
        SCOPED_TRACE(n);
        const EmblemShape& got = shapes[n];
        const EmblemShape& want = expected[n];
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.x1, want.x1);
        EXPECT_EQ(got.y1, want.y1);
        EXPECT_EQ(got.x2, want.x2);
        EXPECT_EQ(got.y2, want.y2);
        // Only boxes have a corner size; the 0 in the line rows is a filler and is not compared.
        if (want.kind == K::Box) {
            EXPECT_EQ(got.d, want.d);
        }
    }
}

// The corner value is a percentage of the box's shorter side: the box from (10, 83) to (38, 110)
// is 28 by 27, so 100 gives 27.
TEST(Decoration, RoundedBoxOrdersCornersAndCapsCornerValue) {
    struct Case {
        double x1, y1, x2, y2;
        int corner;
        RoundedBox box;
    };
    const Case cases[] = {
        {10, 83, 38, 110, 100, {10, 83, 38, 110, 27}},
        {38, 110, 10, 83, 100, {10, 83, 38, 110, 27}},   // corners given bottom-right first
        {38, 83, 10, 110, 100, {10, 83, 38, 110, 27}},   // only x reversed
        {10, 83, 38, 110, 120, {10, 83, 38, 110, 27}},   // above 100 counts as 100
        {10, 83, 38, 110, 50, {10, 83, 38, 110, 13}},    // 50 * 27 / 100 truncates
        {0, 0, 30, 30, 100, {0, 0, 30, 30, 30}},         // a square: the outline is a circle
        {11.5, 84.5, 36.5, 108.5, 120, {12, 84, 36, 108, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " corner " << c.corner);
        const RoundedBox got = MakeRoundedBox(c.x1, c.y1, c.x2, c.y2, c.corner);
        EXPECT_EQ(got.x1, c.box.x1);
        EXPECT_EQ(got.y1, c.box.y1);
        EXPECT_EQ(got.x2, c.box.x2);
        EXPECT_EQ(got.y2, c.box.y2);
        EXPECT_EQ(got.d, c.box.d);
    }
}

// A COLORREF keeps red in its lowest byte. 0x80 - 30 = 0x62 and 0x80 + 30 = 0x9E, so no shift in
// this range carries or borrows into green.
TEST(Decoration, JitteredGreyMovesOnlyTheRedByte) {
    const std::pair<int, std::uint32_t> cases[] = {{-30, 0x808062}, {0, 0x808080}, {30, 0x80809E}, {-1, 0x80807F}};
    for (const auto& [r, colour] : cases) {
        SCOPED_TRACE(r);
        EXPECT_EQ(JitteredGrey(r), colour);
    }
}

TEST(Decoration, JitterSequenceIsTheSameOnEveryStart) {
    JitterSequence first;
    JitterSequence second;
    std::set<int> distinct;
    for (int n = 0; n < 1000; ++n) {
        SCOPED_TRACE(n);
        const int a = first.Next();
        // Stops at the first difference, because two sequences out of step would fail on nearly
        // every later draw as well.
        ASSERT_EQ(a, second.Next());
        if (n < EmblemShapeCount) {
            distinct.insert(a);
        }
    }
    // The picture's 26 draws really vary.
    EXPECT_GE(distinct.size(), 12u);
}

TEST(Decoration, JitterSequenceIsUniformOverSixtyOneValues) {
    constexpr int perValue = 20000;
    std::array<int, 61> counts{};
    JitterSequence sequence;
    for (int n = 0; n < 61 * perValue; ++n) {
        const int r = sequence.Next();
        // These two must be ASSERTs: r + 30 is the index into counts, and a value out of range
        // would write outside the array.
        ASSERT_GE(r, -30);
        ASSERT_LE(r, 30);
        ++counts[r + 30];
    }
    double chiSquare = 0;
    for (int count : counts) {
        EXPECT_GT(count, 0);
        // The conversion to double comes before the multiplication, as the square of a large
        // deviation would overflow an int. A count of 20200 adds 200 * 200 / 20000 = 2.
        chiSquare += double(count - perValue) * (count - perValue) / perValue;
    }
    // 60 degrees of freedom: 120 is far beyond the 0.9999 quantile (about 112).
    EXPECT_LT(chiSquare, 120.0);
}

}  // namespace
