#include "ui/layout.h"

#include <string>

namespace {

// A push button draws its caption inside a frame and a focus rectangle: 3 pixels each side at 96 DPI.
constexpr int ButtonTextMargin = 3;

// The fixed captions each control may show, in the order they are tried; a line of the folder
// label stands for the folder.
struct FittedCaption {
    int id;
    std::string_view caption;
};

constexpr FittedCaption FixedCaptions[] = {
    {IdHelpLink, HelpLinkCaption}, {IdFoundLabel, FoundCaption}, {IdSearch, SearchCaption},
    {IdSearch, CancelCaption},     {IdExit, ExitCaption},         {IdFolderLabel, "C:"},
};

// The caption as shown: a mnemonic ampersand is not drawn, a doubled one is drawn once.
std::string AsShown(std::string_view caption) {
    std::string shown;
    for (size_t n = 0; n < caption.size(); ++n) {
        if (caption[n] == '&' && n + 1 < caption.size()) {
            ++n;
        }
        shown += caption[n];
    }
    return shown;
}

ControlKind KindOf(int id) {
    for (const ControlEntry& entry : Controls) {
        if (entry.id == id) {
            return entry.kind;
        }
    }
    return ControlKind::Label;
}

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
        layout.controls[n] = {Controls[n].id, ScaleRect(Controls[n].at96, dpi)};
    }
    return layout;
}

int DialogFontHeightAtDpi(int dpi, const MeasureText& measure) {
    const int scaled = ScaleToDpi(DialogFontHeight, dpi);
    if (UsableDpi(dpi) == BaseDpi || !measure) {
        return scaled;
    }
    const DialogLayout layout = LayoutAtDpi(dpi);
    const int lowest = (scaled * 3 + 3) / 4;
    for (int height = scaled; height > lowest; --height) {
        bool fits = true;
        for (const FittedCaption& caption : FixedCaptions) {
            const PixelRect box = layout.RectOf(caption.id);
            const int margin = KindOf(caption.id) == ControlKind::Button ? ButtonTextMargin : 0;
            const TextExtent extent = measure(height, AsShown(caption.caption));
            if (extent.width > box.Width() - 2 * ScaleToDpi(margin, dpi) || extent.height > box.Height()) {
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
