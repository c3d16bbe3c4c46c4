#pragma once
// The canvas: an owner-drawn static control that shows a picture drawn once into an off-screen bitmap.
// Reads MainDialog (DrawDecoration, RedrawDecoration); writes no process-wide variable.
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

// The surface of a canvas window while it lives; null for a window without one.
CanvasSurface* SurfaceOfCanvas(HWND canvas);

// Draws the picture into the surface of the main dialog's canvas, at the surface's DPI, each stroke
// shown as it is drawn when the canvas is on screen. Every call draws the same picture: the colour
// sequence starts afresh and is never seeded.
void DrawDecoration();

// The same into a surface made afresh while the dialog is shown, painted once at the end rather
// than after every stroke.
void RedrawDecoration();
