#include "ui/decoration.h"

#include <algorithm>
#include <utility>

int GradientLineCountAtDpi(int dpi) { return 2 * ScaleToDpi(DecorationWidth, dpi) + 1; }

int GradientGrey(int i, int dpi) {
    // (140 + i × 96 / dpi) × 150 / 560 + 125 as one division of exact integers: at 96 DPI this is
    // the level of line i itself, and a level that ends in .5 (a multiple of 1/112) stays exactly .5.
    dpi = UsableDpi(dpi);
    const double level = (140.0 * dpi + static_cast<double>(BaseDpi) * i) * 150.0 / (2.0 * DecorationWidth * dpi) + 125.0;
    return std::clamp(RoundHalfEven(level), 0, 255);
}

RoundedBox MakeRoundedBox(double x1, double y1, double x2, double y2, int cornerValue) {
    RoundedBox box{RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2), 0};
    if (box.x1 > box.x2) {
        std::swap(box.x1, box.x2);
    }
    if (box.y1 > box.y2) {
        std::swap(box.y1, box.y2);
    }
    const int corner = std::min(cornerValue, 100);
    box.d = corner * std::min(box.x2 - box.x1, box.y2 - box.y1) / 100;
    return box;
}

std::array<EmblemShape, EmblemShapeCount> EmblemShapes(int dpi) {
    std::array<EmblemShape, EmblemShapeCount> shapes{};
    int n = 0;
    auto line = [&](double x1, double y1, double x2, double y2) {
        shapes[n++] = {EmblemShape::Line, ScaleToDpi(x1, dpi), ScaleToDpi(y1, dpi), ScaleToDpi(x2, dpi),
                       ScaleToDpi(y2, dpi), 0};
    };
    auto box = [&](double x1, double y1, double x2, double y2, int cornerValue) {
        const RoundedBox b = MakeRoundedBox(ScaledValue(x1, dpi), ScaledValue(y1, dpi), ScaledValue(x2, dpi),
                                            ScaledValue(y2, dpi), cornerValue);
        shapes[n++] = {EmblemShape::Box, b.x1, b.y1, b.x2, b.y2, b.d};
    };
    for (int k = 1; k <= 6; ++k) {
        const double h = k / 2.0;
        box(11 + h, 84 + h, 37 - h, 109 - h, 120);
        line(19 - h, 105, 2 - h, 130);
        line(17 - k, 110, -k, 135);
    }
    box(10, 83, 38, 110, 100);
    line(14, 95, 19, 100);
    line(16, 94, 20, 98);
    line(28, 94, 33, 99);
    line(30, 93, 34, 97);
    line(40, 88, 47, 88);
    line(40, 92, 57, 92);
    line(40, 96, 67, 96);
    return shapes;
}

int EmblemPenWidth(int dpi) { return ScaleToDpi(1, dpi); }

int JitterSequence::Next() {
    // xorshift32 runs through every state but 0 once per period; state - 1 is then uniform over
    // 0 .. 2^32 - 2, and rejecting the uneven top remainder of that range keeps the 61 values equally likely.
    constexpr std::uint32_t values = 61;
    constexpr std::uint32_t limit = 0xFFFFFFFFu - 0xFFFFFFFFu % values;
    for (;;) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        const std::uint32_t x = state_ - 1;
        if (x < limit) {
            return static_cast<int>(x % values) - 30;
        }
    }
}
