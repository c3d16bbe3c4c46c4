#include "ui/layout.h"

#include "ui/client_size.h"
#include "ui/control_ids.h"

namespace {

// The layout at 96 DPI: left, top, right, bottom.
constexpr std::array<LaidOutControl, LaidOutControlCount> LayoutAt96 = {{
    {IdCanvas, {0, 0, ClientWidth, ClientHeight}},
    {IdFoundLabel, {18, 62, 88, 82}},
    {IdCountLabel, {88, 57, 270, 77}},
    {IdHelpLink, {75, 91, 89, 111}},
    {IdFolderLabel, {22, 12, 262, 26}},
    {IdSearch, {94, 88, 174, 110}},
    {IdExit, {182, 88, 262, 110}},
    {IdTermBox, {18, 32, 262, 152}},
}};

// A push button draws its caption inside a frame and a focus rectangle: 3 pixels each side at 96 DPI.
constexpr int ButtonTextMargin = 3;

struct Caption {
    int id;
    std::string_view text;  // as shown: no mnemonic ampersand
    int margin;             // at 96 DPI, on each side
};

constexpr Caption FixedCaptions[] = {
    {IdHelpLink, "[?]", 0},
    {IdFoundLabel, "Files found:", 0},
    {IdSearch, "Search", ButtonTextMargin},
    {IdSearch, "Cancel", ButtonTextMargin},
    {IdExit, "Exit", ButtonTextMargin},
    {IdFolderLabel, "C:", 0},
};

}  // namespace

PixelRect ScaleRect(const PixelRect& at96, int dpi) {
    return {ScaleToDpi(at96.left, dpi), ScaleToDpi(at96.top, dpi), ScaleToDpi(at96.right, dpi),
            ScaleToDpi(at96.bottom, dpi)};
}

PixelRect DialogLayout::RectOf(int id) const {
    for (const LaidOutControl& control : controls) {
        if (control.id == id) {
            return control.rect;
        }
    }
    return {0, 0, 0, 0};
}

DialogLayout LayoutAtDpi(int dpi) {
    dpi = UsableDpi(dpi);
    DialogLayout layout{dpi, ScaleToDpi(ClientWidth, dpi), ScaleToDpi(ClientHeight, dpi), {}};
    for (int n = 0; n < LaidOutControlCount; ++n) {
        layout.controls[n] = {LayoutAt96[n].id, ScaleRect(LayoutAt96[n].rect, dpi)};
    }
    return layout;
}

const char* DialogFaceAtDpi(int dpi) { return UsableDpi(dpi) == BaseDpi ? "MS Sans Serif" : "MS Shell Dlg"; }

int DialogFontHeightAtDpi(int dpi, const MeasureText& measure) {
    const int scaled = ScaleToDpi(DialogFontHeight, dpi);
    if (UsableDpi(dpi) == BaseDpi || !measure) {
        return scaled;
    }
    const DialogLayout layout = LayoutAtDpi(dpi);
    const int lowest = (scaled * 3 + 3) / 4;
    for (int height = scaled; height > lowest; --height) {
        bool fits = true;
        for (const Caption& caption : FixedCaptions) {
            const PixelRect box = layout.RectOf(caption.id);
            const TextExtent extent = measure(height, caption.text);
            if (extent.width > box.Width() - 2 * ScaleToDpi(caption.margin, dpi) || extent.height > box.Height()) {
                fits = false;
                break;
            }
        }
        if (fits) {
            return height;
        }
    }
    return lowest;
}
