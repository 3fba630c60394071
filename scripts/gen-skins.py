#!/usr/bin/env python3
"""Writes the 33 built-in skins from assets/skins/skins.tsv.

Each row of the table names a skin and gives its mode (light or dark), its
window background, its accent colour and optionally a font face; every other
colour of the skin is derived here from those, so the 33 looks share one
recipe. Each text colour is then checked (and if need be darkened or
lightened) against its background for a WCAG contrast of at least 4.5:1.

The files are in our own skin format, described in docs/SKIN-FORMAT.md:
a 16-byte header ("HTSKIN", major and minor version, total size, CRC-32 of
the body) and records of (tag, length, payload).

usage: gen-skins.py TABLE OUTDIR    writes OUTDIR/skin-01.htskin .. skin-33.htskin
"""
import colorsys
import pathlib
import struct
import sys
import zlib

SKIN_COUNT = 33
MAJOR, MINOR = 1, 0
TAG_NAME, TAG_PALETTE, TAG_FONT = 1, 2, 3
MIN_CONTRAST = 4.5
MARGIN = 4.6  # what the recipe aims for, a little above the minimum

# Role numbers as stored in the files (src/skin/format/SkinFormat.h).
ROLES = [
    "WindowBackground", "LabelText", "GroupFrame", "GroupText",
    "EditBackground", "EditText", "ReadOnlyBackground", "ReadOnlyText",
    "ButtonFace", "ButtonText", "ButtonBorder", "ButtonPressedFace",
    "GridBackground", "GridText", "HeaderBackground", "HeaderText",
    "LinkText", "Accent",
]
# (text role, background role) pairs that must be readable.
TEXT_PAIRS = [
    ("LabelText", "WindowBackground"), ("GroupText", "WindowBackground"),
    ("LinkText", "WindowBackground"), ("EditText", "EditBackground"),
    ("ReadOnlyText", "ReadOnlyBackground"), ("ButtonText", "ButtonFace"),
    ("ButtonText", "ButtonPressedFace"), ("GridText", "GridBackground"),
    ("HeaderText", "HeaderBackground"),
]

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def parse_hex(text):
    text = text.strip()
    if len(text) != 7 or text[0] != "#":
        raise ValueError(f"not a #RRGGBB colour: {text!r}")
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(round(x * (1 - t) + y * t) for x, y in zip(a, b))


def hls(hue, lightness, saturation):
    r, g, b = colorsys.hls_to_rgb(hue, lightness, saturation)
    return (round(r * 255), round(g * 255), round(b * 255))


def hue_of(rgb):
    return colorsys.rgb_to_hls(*(c / 255 for c in rgb))[0]


def luminance(rgb):
    def channel(c):
        v = c / 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def readable(fg, bg, toward):
    """fg, moved step by step toward black or white until it reads on bg."""
    for step in range(101):
        candidate = mix(fg, toward, step / 100)
        if contrast(candidate, bg) >= MARGIN:
            return candidate
    raise ValueError(f"no readable colour for {fg} on {bg}")


def derive(mode, window, accent):
    hue = hue_of(accent)
    c = {"WindowBackground": window, "Accent": accent}
    if mode == "light":
        ink = BLACK
        c["LabelText"] = hls(hue, 0.16, 0.35)
        c["GroupFrame"] = mix(window, accent, 0.55)
        c["GroupText"] = mix(accent, BLACK, 0.35)
        c["EditBackground"] = mix(WHITE, window, 0.25)
        c["EditText"] = hls(hue, 0.12, 0.25)
        c["ReadOnlyBackground"] = mix(WHITE, accent, 0.07)
        c["ReadOnlyText"] = mix(accent, BLACK, 0.3)
        c["ButtonFace"] = mix(window, accent, 0.16)
        c["ButtonText"] = hls(hue, 0.14, 0.35)
        c["ButtonBorder"] = mix(accent, BLACK, 0.15)
        c["ButtonPressedFace"] = mix(window, accent, 0.32)
        c["GridBackground"] = mix(WHITE, window, 0.15)
        c["GridText"] = hls(hue, 0.12, 0.2)
        c["HeaderBackground"] = mix(window, accent, 0.26)
        c["HeaderText"] = hls(hue, 0.13, 0.4)
        c["LinkText"] = mix(accent, BLACK, 0.2)
    elif mode == "dark":
        ink = WHITE
        c["LabelText"] = hls(hue, 0.88, 0.25)
        c["GroupFrame"] = mix(window, accent, 0.5)
        c["GroupText"] = mix(accent, WHITE, 0.3)
        c["EditBackground"] = mix(window, BLACK, 0.3)
        c["EditText"] = hls(hue, 0.9, 0.2)
        c["ReadOnlyBackground"] = mix(window, accent, 0.1)
        c["ReadOnlyText"] = mix(accent, WHITE, 0.2)
        c["ButtonFace"] = mix(window, accent, 0.2)
        c["ButtonText"] = hls(hue, 0.93, 0.2)
        c["ButtonBorder"] = accent
        c["ButtonPressedFace"] = mix(window, accent, 0.36)
        c["GridBackground"] = mix(window, BLACK, 0.2)
        c["GridText"] = hls(hue, 0.9, 0.15)
        c["HeaderBackground"] = mix(window, accent, 0.3)
        c["HeaderText"] = hls(hue, 0.95, 0.2)
        c["LinkText"] = mix(accent, WHITE, 0.15)
    else:
        raise ValueError(f"mode must be light or dark, not {mode!r}")
    for text, background in TEXT_PAIRS:
        c[text] = readable(c[text], c[background], ink)
    # A text role with two backgrounds (the button's face, pressed or not)
    # may need a second pass once the first has moved it.
    for text, background in TEXT_PAIRS:
        c[text] = readable(c[text], c[background], ink)
    return c


def record(tag, payload):
    return struct.pack("<HH", tag, len(payload)) + payload


def encode(name, colours, font):
    body = record(TAG_NAME, name.encode("utf-8"))
    body += record(TAG_PALETTE, b"".join(
        bytes((i, *colours[role])) for i, role in enumerate(ROLES)))
    if font:
        body += record(TAG_FONT, font.encode("utf-16-le"))
    header = b"HTSKIN" + bytes((MAJOR, MINOR))
    header += struct.pack("<II", 16 + len(body), zlib.crc32(body) & 0xFFFFFFFF)
    return header + body


def read_table(path):
    rows = []
    lines = [l for l in path.read_text(encoding="utf-8").splitlines()
             if l.strip() and not l.startswith("#")]
    columns = lines[0].split("\t")
    if columns != ["name", "mode", "window", "accent", "font"]:
        raise ValueError(f"{path}: unexpected columns {columns}")
    for number, line in enumerate(lines[1:], start=1):
        name, mode, window, accent, font = line.split("\t")
        rows.append((number, name, mode, parse_hex(window), parse_hex(accent),
                     "" if font == "-" else font))
    return rows


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    table, outdir = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    rows = read_table(table)
    if len(rows) != SKIN_COUNT:
        sys.exit(f"{table}: {len(rows)} skins, expected {SKIN_COUNT}")
    outdir.mkdir(parents=True, exist_ok=True)
    seen = {}
    for number, name, mode, window, accent, font in rows:
        colours = derive(mode, window, accent)
        for text, background in TEXT_PAIRS:
            ratio = contrast(colours[text], colours[background])
            if ratio < MIN_CONTRAST:
                sys.exit(f"skin {number} {name}: {text} on {background} is {ratio:.2f}:1")
        key = (colours["WindowBackground"], colours["Accent"])
        if key in seen:
            sys.exit(f"skin {number} {name} looks like skin {seen[key]}")
        seen[key] = number
        data = encode(name, colours, font)
        target = outdir / f"skin-{number:02d}.htskin"
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)


if __name__ == "__main__":
    main(sys.argv)
