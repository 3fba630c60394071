#!/usr/bin/env python3
"""Draws the program's window icon and writes it as a Windows .ico file.

The picture: a ledger book with a dark green cover; on its cream page a few
ruled lines and a morning sun above a rice paddy whose rows run towards the
horizon. It is drawn from the shapes below at 16 x 16, 32 x 32 and 48 x 48
pixels in 32-bit colour with an alpha channel, each pixel averaged over a
grid of samples so that the edges are smooth. Pure Python; the ICO and BMP
structures are written by hand.

usage: gen-icon.py OUTPUT.ico
"""
import math
import pathlib
import struct
import sys

SIZES = (16, 32, 48)
SAMPLES = 5  # per axis, per pixel

COVER = (0x2F, 0x6B, 0x34)
COVER_EDGE = (0x1E, 0x4A, 0x23)
PAGE = (0xFB, 0xF4, 0xDC)
RULE = (0x8F, 0xA7, 0xC0)
SUN = (0xE8, 0xA9, 0x3A)
FIELD = (0x7D, 0xB9, 0x48)
FURROW = (0x3F, 0x7F, 0x2A)
RING = (0xE3, 0xB3, 0x41)

HORIZON = 0.55  # top of the paddy on the page
VANISH = (0.52, 0.42)  # where the paddy's rows meet


def in_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def near_segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width


def colour_at(x, y):
    """The picture at (x, y) of the unit square (y grows downwards), or None."""
    if not in_round_rect(x, y, 0.06, 0.05, 0.94, 0.95, 0.13):
        return None
    if not in_round_rect(x, y, 0.09, 0.08, 0.91, 0.92, 0.10):
        return COVER_EDGE
    on_page = in_round_rect(x, y, 0.19, 0.12, 0.87, 0.88, 0.06)
    if not on_page:
        # Binding rings along the spine.
        for ring_y in (0.27, 0.50, 0.73):
            if math.hypot(x - 0.14, y - ring_y) <= 0.035:
                return RING
        return COVER
    if y >= HORIZON:
        # The paddy: rows of plants converging on the vanishing point, wider
        # nearer the viewer.
        depth = (y - HORIZON) / (0.88 - HORIZON)
        for k in range(-3, 8):
            foot = 0.19 + k * 0.15
            if near_segment(x, y, VANISH[0], VANISH[1], foot, 0.88, 0.006 + 0.028 * depth):
                return FURROW
        return FIELD
    if math.hypot(x - 0.70, y - 0.33) <= 0.095:
        return SUN
    for rule_y in (0.24, 0.34, 0.44):
        if abs(y - rule_y) <= 0.022 and 0.27 <= x <= 0.56:
            return RULE
    return PAGE


def render(size):
    """Rows of (b, g, r, a) pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size,
                                  (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                # Colour averaged over the covered samples, alpha = coverage.
                row.append((round(b / a), round(g / a), round(r / a),
                            round(255 * a / SAMPLES ** 2)))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon image: BITMAPINFOHEADER, 32-bit pixels, 1-bit mask."""
    rows = render(size)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as DIBs are stored
        for pixel in row:
            pixels += bytes(pixel)
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def icon_file(sizes):
    images = [icon_image(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    target = pathlib.Path(argv[1])
    data = icon_file(SIZES)
    target.parent.mkdir(parents=True, exist_ok=True)
    if not target.exists() or target.read_bytes() != data:
        target.write_bytes(data)


if __name__ == "__main__":
    main(sys.argv)
