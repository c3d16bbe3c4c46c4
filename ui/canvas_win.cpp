/*
 * Gives a canvas its off-screen picture: a memory DC with a bitmap of the client size, filled with
 * the button face colour and set up for text, which painting then copies to the screen. The
 * surface owns the DC and bitmap but only borrows its font from a per-DPI cache that outlives it.
 */
#include "ui/canvas_win.h"

#include "ui/decoration.h"
#include "ui/scale.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, HFONT>> CanvasFonts;  // one per DPI, made once per process

}  // namespace

CanvasSurface::~CanvasSurface() {
    // The bitmap member is destroyed before the DC, and GDI does not delete a bitmap still
    // selected into one, so the old objects go back first.
    if (dc) {
        if (previousFont) {
            SelectObject(dc.get(), previousFont);
        }
        if (previousBitmap) {
            SelectObject(dc.get(), previousBitmap);
        }
    }
}

namespace {

HFONT CanvasFontAtDpi(int dpi) {
    for (const auto& [fontDpi, font] : CanvasFonts) {
        if (fontDpi == dpi) {
            return font;
        }
    }
    LOGFONTA font{};
    // Negative asks for character height rather than cell height: 10 at 96 DPI becomes -15 at 144.
    font.lfHeight = -ScaleToDpi(CanvasFontHeight, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, DialogFaceAtDpi(dpi), LF_FACESIZE);
    HFONT made = CreateFontIndirectA(&font);
    // A failed font is not cached, so the next surface at this DPI tries again.
    if (made) {
        CanvasFonts.emplace_back(dpi, made);
    }
    return made;
}

}  // namespace

// The canvas keeps the static control's own procedure: it is decoration, never a stop of the
// keyboard, and a click on it goes to what lies beneath.
std::unique_ptr<CanvasSurface> SetUpCanvas(HWND canvas, int dpi) { return MakeCanvasSurface(canvas, dpi); }

std::unique_ptr<CanvasSurface> MakeCanvasSurface(HWND canvas, int dpi) {
    HDC windowDc = GetDC(canvas);
    if (!windowDc) {
        return nullptr;
    }
    auto surface = std::make_unique<CanvasSurface>();
    surface->canvas = canvas;
    surface->dpi = UsableDpi(dpi);
    RECT client{};
    GetClientRect(canvas, &client);
    surface->width = client.right - client.left;
    surface->height = client.bottom - client.top;
    surface->dc.reset(CreateCompatibleDC(windowDc));
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would yield
    // another.
    surface->bitmap.reset(CreateCompatibleBitmap(windowDc, surface->width, surface->height));
    ReleaseDC(canvas, windowDc);
    if (!surface->dc || !surface->bitmap) {
        return nullptr;
    }
    HDC dc = surface->dc.get();
    surface->previousBitmap = SelectObject(dc, surface->bitmap.get());
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));

    if (HFONT font = CanvasFontAtDpi(surface->dpi)) {
        surface->previousFont = SelectObject(dc, font);
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Measured with the font selected above; the version text uses it to move to the next line.
    surface->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    SetTextAlign(dc, TA_UPDATECP);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, OPAQUE);
    return surface;
}

BOOL PaintCanvas(const CanvasSurface* surface, const DRAWITEMSTRUCT& item) {
    // Focus and selection changes alone copy nothing.
    if (surface && (item.itemAction & ODA_DRAWENTIRE)) {
        BitBlt(item.hDC, 0, 0, surface->width, surface->height, surface->dc.get(), 0, 0, SRCCOPY);
    }
    return TRUE;
}
