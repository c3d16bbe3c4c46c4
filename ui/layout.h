#pragma once
// The main dialog laid out for a display's dots per inch: the client area and every control's
// rectangle, from their pixels at 96 DPI through the dialog's one scale, and the faces and heights
// of the dialog's fonts there.
// Uses no process-wide variable.
#include "ui/control_table.h"
#include "ui/scale.h"

#include <array>
#include <functional>
#include <string_view>

// Each edge is scaled, not the position and the size: rounding keeps the order of edges, so
// controls that only touch at 96 DPI still only touch at any other.
PixelRect ScaleRect(const PixelRect& at96, int dpi);

struct LaidOutControl {
    int id;
    PixelRect rect;
};

// The controls of the table, in its order.
constexpr int LaidOutControlCount = ControlCount;

struct DialogLayout {
    int dpi;
    int clientWidth;
    int clientHeight;
    std::array<LaidOutControl, LaidOutControlCount> controls;
    // The rectangle of a control of the table; an empty one at 0, 0 for any other id.
    PixelRect RectOf(int id) const;
};

DialogLayout LayoutAtDpi(int dpi);

// Character heights (a LOGFONT's lfHeight is their negative) at 96 DPI: the template's 8 points,
// which the dialog manager makes 11 pixels; the count's 14 points.
constexpr int DialogFontHeight = 11;
constexpr int CountFontHeight = 19;

// Width and height of a text in the dialog's face at a character height, as the system draws it.
struct TextExtent {
    int width;
    int height;
};
using MeasureText = std::function<TextExtent(int characterHeight, std::string_view text)>;

// The character height of the dialog font at a DPI: the scaled height, or at other than 96 DPI the
// largest height below it at which each fixed caption ("[?]", "Files found:", the buttons' texts,
// a line of the folder label) fits its control, should the face there be a little wider than the
// raster face the layout was made for. Never less than three quarters of the scaled height.
int DialogFontHeightAtDpi(int dpi, const MeasureText& measure);
