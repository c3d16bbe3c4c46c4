#include "ui/decoration_win.h"

#include "ui/canvas_win.h"
#include "ui/control_table.h"
#include "ui/decoration.h"
#include "ui/dialog_host_win.h"
#include "ui/palette_win.h"

namespace {

// With a working memory DC and pen, LineTo fails only while GDI is short of memory, which can pass:
// a failed line is tried again a few times, a moment apart, and then left out without a report,
// since the picture is decoration and nothing depends on it. The first call normally draws.
constexpr int LineAttempts = 10;
constexpr DWORD LineRetryPauseMs = 2;

}  // namespace

namespace {

// Whether each stroke is shown as it is drawn: so while the dialog is shown and draws its picture
// for the first time; a picture drawn again while the dialog is shown is shown once, when it is
// whole, and one drawn while the canvas is hidden needs no refresh.
bool RefreshEachStroke = true;

void RefreshCanvas(const CanvasSurface& surface) {
    if (RefreshEachStroke) {
        InvalidateRect(surface.canvas, nullptr, FALSE);
        UpdateWindow(surface.canvas);
    }
}

// Width 0 is the one-pixel cosmetic pen of the picture at 96 DPI.
int PenWidth(int width) { return width <= 1 ? 0 : width; }

// GDI draws the start pixel and leaves out the end pixel. A stroke whose pen cannot be made is
// left out rather than drawn with whatever pen the DC holds.
void StrokeLine(CanvasSurface& surface, int x1, int y1, int x2, int y2, COLORREF colour, int width = 0) {
    const HDC dc = surface.dc.get();
    MoveToEx(dc, x1, y1, nullptr);
    UniqueGdi pen(CreatePen(PS_SOLID, PenWidth(width), colour));
    if (pen) {
        ScopedSelect selectPen(dc, pen.get());
        for (int attempt = 0; attempt < LineAttempts && !LineTo(dc, x2, y2); ++attempt) {
            Sleep(LineRetryPauseMs);
        }
    }
    MoveToEx(dc, x2, y2, nullptr);
    surface.x = x2;
    surface.y = y2;
    RefreshCanvas(surface);
}

void StrokeRoundedBox(CanvasSurface& surface, const EmblemShape& box, COLORREF colour) {
    const HDC dc = surface.dc.get();
    UniqueGdi pen(CreatePen(PS_SOLID, PenWidth(EmblemPenWidth(surface.dpi)), colour));
    if (pen) {
        ScopedSelect selectPen(dc, pen.get());
        ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, box.x1, box.y1, box.x2, box.y2, box.d, box.d);
    }
    RefreshCanvas(surface);
}

// TA_UPDATECP: the text starts at the current position and moves it; afterwards the position goes
// to the start of the next line.
void PrintVersion(CanvasSurface& surface) {
    const HDC dc = surface.dc.get();
    const int x = ScaleToDpi(VersionTextX, surface.dpi);
    const int y = ScaleToDpi(VersionTextY, surface.dpi);
    MoveToEx(dc, x, y, nullptr);
    SetTextColor(dc, DialogPalette().versionColour);
    SetBkColor(dc, 0);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 0, 0, VersionText, sizeof VersionText - 1);
    RefreshCanvas(surface);
    POINT at{x, y};
    GetCurrentPositionEx(dc, &at);
    surface.x = 0;
    surface.y = at.y + surface.lineHeight;
    MoveToEx(dc, surface.x, surface.y, nullptr);
}

// The ground of the palette, which the picture is drawn over.
void FillGround(CanvasSurface& surface, COLORREF colour) {
    UniqueGdi brush(CreateSolidBrush(colour));
    if (brush) {
        const RECT all{0, 0, surface.width, surface.height};
        FillRect(surface.dc.get(), &all, static_cast<HBRUSH>(brush.get()));
    }
}

void DrawPicture(CanvasSurface& surface) {
    const Palette& palette = DialogPalette();
    FillGround(surface, palette.canvasFill);
    // Line i covers every pixel with x + y == i except its end pixel on row 0, which keeps the fill.
    const int lines = palette.gradient ? GradientLineCountAtDpi(surface.dpi) : 0;
    for (int i = 0; i < lines; ++i) {
        const int grey = GradientGrey(i, surface.dpi);
        StrokeLine(surface, 0, i, i, 0, RGB(grey, grey, grey));
    }
    JitterSequence jitter;
    const int penWidth = EmblemPenWidth(surface.dpi);
    for (const EmblemShape& shape : EmblemShapes(surface.dpi)) {
        const COLORREF colour = palette.jitteredStrokes ? JitteredGrey(jitter.Next()) : palette.strokeColour;
        if (shape.kind == EmblemShape::Box) {
            StrokeRoundedBox(surface, shape, colour);
        } else {
            StrokeLine(surface, shape.x1, shape.y1, shape.x2, shape.y2, colour, penWidth);
        }
    }
    PrintVersion(surface);
}

CanvasSurface* MainCanvasSurface() {
    return MainDialog ? SurfaceOfCanvas(GetDlgItem(MainDialog, IdCanvas)) : nullptr;
}

}  // namespace

void DrawDecoration() {
    if (CanvasSurface* surface = MainCanvasSurface()) {
        // A canvas that is not on screen shows nothing of a refresh: its strokes go without one,
        // and the first paint once it shows copies the whole picture.
        RefreshEachStroke = IsWindowVisible(surface->canvas) != FALSE;
        DrawPicture(*surface);
        RefreshEachStroke = true;
    }
}

void RedrawDecoration() {
    CanvasSurface* surface = MainCanvasSurface();
    if (!surface) {
        return;
    }
    RefreshEachStroke = false;
    DrawPicture(*surface);
    RefreshEachStroke = true;
    InvalidateRect(surface->canvas, nullptr, FALSE);
}
