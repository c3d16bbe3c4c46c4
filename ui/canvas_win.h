#pragma once
// The canvas: an owner-drawn static control that shows a picture drawn once into an off-screen
// bitmap, its surface. The dialog host keeps each canvas's surface in the canvas's record.
// Uses no process-wide variable; the fonts of the pictures are made once per DPI and kept.
#include "base/handle_win.h"

#include <windows.h>

#include <memory>

struct CanvasSurface {
    HWND canvas = nullptr;
    UniqueMemoryDc dc;
    UniqueGdi bitmap;
    HGDIOBJ previousBitmap = nullptr;
    HGDIOBJ previousFont = nullptr;
    int width = 0;
    int height = 0;
    int dpi = 96;  // the picture is drawn at this scale
    int x = 0;  // current position
    int y = 0;
    int lineHeight = 0;

    CanvasSurface() = default;
    CanvasSurface(const CanvasSurface&) = delete;
    CanvasSurface& operator=(const CanvasSurface&) = delete;
    ~CanvasSurface();
};

// Makes the surface of a new canvas; null when the canvas has no DC.
std::unique_ptr<CanvasSurface> SetUpCanvas(HWND canvas, int dpi);

// A new, empty surface of the canvas's client size, for a picture at that DPI; null without a DC.
std::unique_ptr<CanvasSurface> MakeCanvasSurface(HWND canvas, int dpi);

// WM_DRAWITEM of a canvas: copies the surface; TRUE when handled.
BOOL PaintCanvas(const CanvasSurface* surface, const DRAWITEMSTRUCT& item);
