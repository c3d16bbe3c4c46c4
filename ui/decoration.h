#pragma once
// The numbers of the canvas picture: gradient greys, the emblem's shapes in drawing order, the
// jittered stroke colour and its fixed pseudo-random sequence. Plain values; the canvas draws them.
// The numbers are those of the picture at 96 DPI; at another DPI every position goes through the
// dialog's scale, so the picture is drawn at that size rather than stretched.
// Uses no process-wide variable.
#include "ui/client_size.h"
#include "ui/scale.h"

#include <array>
#include <cstdint>

// The gradient is drawn for the canvas, as wide as the client area: lines 0 to twice the width.
constexpr int DecorationWidth = ClientWidth;
constexpr int GradientLineCount = 2 * DecorationWidth + 1;
// At a DPI the lines run from 0 to twice the scaled width, each one pixel apart.
int GradientLineCountAtDpi(int dpi);

// Grey level of gradient line i, the line from (0, i) to (i, 0), clamped to 0..255. At another DPI
// line i lies where line i × 96 / DPI lies at 96, and takes that grey.
int GradientGrey(int i, int dpi = BaseDpi);

// RoundRect arguments: top-left and bottom-right corners and the ellipse size d.
struct RoundedBox {
    int x1;
    int y1;
    int x2;
    int y2;
    int d;
};

// Rounds the corners, puts the top-left one first, and derives d from the corner value
// (above 100 counts as 100) and the shorter side.
RoundedBox MakeRoundedBox(double x1, double y1, double x2, double y2, int cornerValue);

// One stroke of the emblem. A line runs from (x1, y1) to (x2, y2); a box is RoundRect(x1, y1, x2, y2, d, d).
struct EmblemShape {
    enum Kind { Box, Line } kind;
    int x1;
    int y1;
    int x2;
    int y2;
    int d;  // boxes only
};

// Six passes of box and two slanted lines, the frame, then the seven short lines. Each shape
// takes one colour draw, in this order.
constexpr int EmblemShapeCount = 26;
std::array<EmblemShape, EmblemShapeCount> EmblemShapes(int dpi = BaseDpi);

// Width of the emblem's strokes: one pixel at 96 DPI, scaled like everything else.
int EmblemPenWidth(int dpi);

// A fixed, never seeded sequence of integers from -30 to 30, each of the 61 values equally likely,
// so the picture is the same on every start.
class JitterSequence {
public:
    int Next();

private:
    std::uint32_t state_ = 2463534242u;
};

// 0x808080 plus r on the packed value: only the red byte (the low one) moves, to 128 + r.
constexpr std::uint32_t JitteredGrey(int r) { return static_cast<std::uint32_t>(0x808080 + r); }

constexpr char VersionText[] = "v" "1.2";
constexpr int VersionTextX = 27;
constexpr int VersionTextY = 107;
// The picture's font: MS Sans Serif with a character height of 10 pixels at 96 DPI.
constexpr int CanvasFontHeight = 10;
constexpr std::uint32_t VersionTextColour = 0x808080;
