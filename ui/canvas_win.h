#pragma once
// The canvas: an owner-drawn static control that shows a picture drawn once into an off-screen bitmap.
#include "base/handle_win.h"

#include <windows.h>

#include <memory>

struct CanvasSurface {
    UniqueMemoryDc dc;
    UniqueGdi bitmap;
    HGDIOBJ previousBitmap = nullptr;
    HGDIOBJ previousFont = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;  // current position
    int y = 0;
    COLORREF drawColour = 0;
    int lineHeight = 0;

    CanvasSurface() = default;
    CanvasSurface(const CanvasSurface&) = delete;
    CanvasSurface& operator=(const CanvasSurface&) = delete;
    ~CanvasSurface();
};

// Installs the canvas window procedure and makes the surface; null when the canvas has no DC.
std::unique_ptr<CanvasSurface> SetUpCanvas(HWND canvas);

// WM_DRAWITEM of a canvas: copies the surface; TRUE when handled.
BOOL PaintCanvas(const CanvasSurface* surface, const DRAWITEMSTRUCT& item);

// Draws the picture into the surface of the main dialog's canvas.
void DrawDecoration();
