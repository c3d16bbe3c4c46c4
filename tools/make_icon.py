#!/usr/bin/env python3
"""Draws the program's icon: one 256 x 256 image, 32 bits per pixel with alpha, as an .ico file.

The picture echoes the dialog's emblem: nested rounded outlines in warm greys on a rounded
light tile, with three strokes to the right. Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

SIZE = 256


def rounded_box_distance(x, y, left, top, right, bottom, radius):
    """Signed distance from (x, y) to the outline of a rounded box (negative inside)."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    dx, dy = x - cx, y - cy
    inside_core = left + radius <= x <= right - radius or top + radius <= y <= bottom - radius
    d = (dx * dx + dy * dy) ** 0.5 - radius
    if inside_core and left <= x <= right and top <= y <= bottom:
        d = -min(x - left, right - x, y - top, bottom - y)
    return d


def blend(under, over, alpha):
    return tuple(round(u * (1 - alpha) + o * alpha) for u, o in zip(under, over))


def pixel(x, y):
    """RGBA of the pixel centre (x + 0.5, y + 0.5)."""
    px, py = x + 0.5, y + 0.5
    # Tile: a rounded square with a diagonal grey gradient, transparent outside.
    tile = rounded_box_distance(px, py, 8, 8, 248, 248, 40)
    if tile > 1:
        return (0, 0, 0, 0)
    tile_alpha = min(1.0, max(0.0, 0.5 - tile))
    level = 170 + (px + py) * 85 / 512
    rgb = (round(level),) * 3
    # Tile edge: a thin darker rim.
    if abs(tile + 3) < 3:
        rgb = blend(rgb, (120, 120, 120), 0.6)
    # Six nested rounded outlines and the frame around them, in greys with a red cast.
    for k in range(7):
        inset = 12 * k
        left, top, right, bottom = 36 + inset, 36 + inset, 168 - inset, 220 - inset
        radius = max(8.0, (min(right - left, bottom - top)) / 2)
        d = abs(rounded_box_distance(px, py, left, top, right, bottom, radius))
        if d < 3.5:
            red = 150 - 8 * k
            rgb = blend(rgb, (red, 128, 128), min(1.0, 3.5 - d))
    # Three strokes to the right, of growing length.
    for i, length in enumerate((30, 45, 60)):
        sy = 100 + 40 * i
        if 180 <= px <= 180 + length and abs(py - sy) < 5:
            rgb = blend(rgb, (128, 128, 128), min(1.0, 5 - abs(py - sy)))
    return rgb + (round(255 * tile_alpha),)


def main():
    out = sys.argv[1]
    rows = []
    mask_rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up DIB rows
        row = bytearray()
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
        mask_rows.append(bytes(SIZE // 8))  # AND mask: all opaque; alpha decides
    xor = b"".join(rows)
    and_mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 6 + 16)
    with open(out, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main()
