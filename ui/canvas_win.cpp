#include "ui/canvas_win.h"

#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

namespace {

WNDPROC PreviousCanvasProc = nullptr;
HFONT CanvasFont = nullptr;  // made once per process

bool IsKeypadNavigation(WPARAM key) {
    switch (key) {
    case VK_CLEAR: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE:
        return true;
    default:
        return false;
    }
}

// Keys the canvas takes while it has the focus, so that they have no effect.
bool SwallowsKey(UINT message, WPARAM key, LPARAM lParam) {
    const bool extended = (lParam & (1 << 24)) != 0;
    switch (message) {
    case WM_CHAR:
        return key != '\t';
    case WM_KEYDOWN:
        if (key >= VK_F1 && key <= VK_F12) {
            return true;
        }
        if (!extended) {
            // Keypad keys arrive as navigation keys when Num Lock is off or Shift is held.
            return IsKeypadNavigation(key);
        }
        return key != VK_RETURN && key != VK_DIVIDE;
    case WM_SYSKEYDOWN:
        return key == VK_F10;
    default:
        return false;
    }
}

LRESULT CALLBACK CanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        return DLGC_WANTALLKEYS;
    }
    if (SwallowsKey(message, wParam, lParam)) {
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        SetFocus(canvas);
    }
    return CallWindowProcA(PreviousCanvasProc, canvas, message, wParam, lParam);
}

}  // namespace

CanvasSurface::~CanvasSurface() {
    if (dc) {
        if (previousFont) {
            SelectObject(dc.get(), previousFont);
        }
        if (previousBitmap) {
            SelectObject(dc.get(), previousBitmap);
        }
    }
}

std::unique_ptr<CanvasSurface> SetUpCanvas(HWND canvas) {
    PreviousCanvasProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CanvasProc)));
    HDC windowDc = GetDC(canvas);
    if (!windowDc) {
        return nullptr;
    }
    auto surface = std::make_unique<CanvasSurface>();
    RECT client{};
    GetClientRect(canvas, &client);
    surface->width = client.right - client.left;
    surface->height = client.bottom - client.top;
    surface->dc.reset(CreateCompatibleDC(windowDc));
    surface->bitmap.reset(CreateCompatibleBitmap(windowDc, surface->width, surface->height));
    ReleaseDC(canvas, windowDc);
    if (!surface->dc || !surface->bitmap) {
        return nullptr;
    }
    HDC dc = surface->dc.get();
    surface->previousBitmap = SelectObject(dc, surface->bitmap.get());
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));

    if (!CanvasFont) {
        LOGFONTA font{};
        font.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * 8 / 72);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(font.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        CanvasFont = CreateFontIndirectA(&font);
    }
    surface->previousFont = SelectObject(dc, CanvasFont);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    surface->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    SetTextAlign(dc, TA_UPDATECP);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, OPAQUE);
    surface->drawColour = GetSysColor(COLOR_WINDOWTEXT);
    return surface;
}

BOOL PaintCanvas(const CanvasSurface* surface, const DRAWITEMSTRUCT& item) {
    if (surface && (item.itemAction & ODA_DRAWENTIRE)) {
        BitBlt(item.hDC, 0, 0, surface->width, surface->height, surface->dc.get(), 0, 0, SRCCOPY);
    }
    return TRUE;
}

// Not yet built: the picture comes with the canvas decoration; the surface keeps its fill.
void DrawDecoration() {}
