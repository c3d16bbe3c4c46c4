#pragma once
// The main dialog's client area, in pixels: the dialog is laid out in pixels, not dialog units,
// and the canvas with its picture covers the whole area.
constexpr int ClientWidth = 280;
constexpr int ClientHeight = 120;
