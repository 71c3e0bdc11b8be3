#!/usr/bin/env python3
"""Draws the program's modem pictures and writes them as source images.

The picture is a flat light-grey box seen from the front left, with two rectangular indicator
lamps side by side on its white front panel. It is computed pixel by pixel at each size:

  dialogs/images/*.xpm   the bitmaps and the icon, as C arrays the program compiles in
  data/icons/hicolor/<size>/apps/tarnwick.png   the desktop icon, true colour with alpha

Run without arguments to write the files; with --check to compare them with what would be
written, exiting with status 1 when any differs.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
XPM_DIR = ROOT / "dialogs" / "images"
PNG_DIR = ROOT / "data" / "icons" / "hicolor"

BACKGROUND = (204, 204, 204)
TOP_FACE = (228, 228, 228)
FRONT_FACE = (192, 192, 192)
SIDE_FACE = (156, 156, 156)
PANEL = (255, 255, 255)
OUTLINE = (64, 64, 64)
LAMP_LIT = (220, 0, 0)
LAMP_LIT_GLOW = (255, 48, 48)
LAMP_DARK = (96, 96, 96)
LAMP_DARK_GLOW = (120, 120, 120)

# The box in fractions of the picture's size, y downward. The front face is an upright
# rectangle; the box's depth runs back and up to the left, so the top and the left side show.
FRONT = (0.26, 0.52, 0.92, 0.72)  # left, top, right, bottom
DEPTH = (-0.20, -0.25)
# An icon has no background to frame it: its box fills the width.
ICON_ZOOM = 0.94 / (FRONT[2] - FRONT[0] - DEPTH[0])


class Box:
    """The box's faces and lamps at one size, in pixel coordinates."""

    def __init__(self, size, zoom):
        # The outline runs through pixel centres, so at one pixel wide it covers whole pixels:
        # columns l and r, rows t and b frame the front face.
        middle = ((FRONT[0] + DEPTH[0] + FRONT[2]) / 2, (FRONT[1] + DEPTH[1] + FRONT[3]) / 2)
        l, r = (round((0.5 + (f - middle[0]) * zoom) * size) for f in FRONT[0::2])
        t, b = (round((0.5 + (f - middle[1]) * zoom) * size) for f in FRONT[1::2])
        dx, dy = round(DEPTH[0] * zoom * size), round(DEPTH[1] * zoom * size)
        left, top, right, bottom = l + 0.5, t + 0.5, r + 0.5, b + 0.5
        self.front = (left, top, right, bottom)
        self.top_face = [(left, top), (right, top), (right + dx, top + dy), (left + dx, top + dy)]
        self.side_face = [(left, top), (left + dx, top + dy), (left + dx, bottom + dy),
                          (left, bottom)]
        self.stroke = max(1.0, size * zoom / 40)
        margin = round(self.stroke / 2) + max(1, round(size * zoom / 40))
        self.panel = (l + margin, t + margin, r + 1 - margin, b + 1 - margin)
        self.edges = [
            ((left, top), (right, top)), ((right, top), (right, bottom)),
            ((right, bottom), (left, bottom)), ((left, bottom), (left, top)),
            ((right, top), (right + dx, top + dy)), ((right + dx, top + dy), (left + dx, top + dy)),
            ((left + dx, top + dy), (left, top)), ((left + dx, top + dy), (left + dx, bottom + dy)),
            ((left + dx, bottom + dy), (left, bottom)),
        ]
        # Two lamps side by side, centred in the panel's height, in its left half.
        p_left, p_top, p_right, p_bottom = self.panel
        width = max(2, round(size * zoom * 0.1))
        height = max(1, min(p_bottom - p_top - 2, round(size * zoom * 0.075)))
        gap = max(1, round(size * zoom * 0.05))
        y0 = p_top + (p_bottom - p_top - height) // 2
        x0 = p_left + max(1, (p_right - p_left) // 5)
        self.lamps = [(x0, y0, x0 + width, y0 + height),
                      (x0 + width + gap, y0, x0 + 2 * width + gap, y0 + height)]


def inside_polygon(polygon, x, y):
    inside = False
    count = len(polygon)
    for i in range(count):
        (x1, y1), (x2, y2) = polygon[i], polygon[(i + 1) % count]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def distance_to_segment(x, y, segment):
    (x1, y1), (x2, y2) = segment
    vx, vy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * vx + (y - y1) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (x1 + t * vx), y - (y1 + t * vy))


def in_rect(rect, x, y):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


def lamp_colour(lamp, lit, x, y, glow):
    """A lamp is flat in few colours; with more colours its middle glows a little."""
    if glow:
        cx, cy = (lamp[0] + lamp[2]) / 2, (lamp[1] + lamp[3]) / 2
        if abs(x - cx) < (lamp[2] - lamp[0]) / 4 and abs(y - cy) < (lamp[3] - lamp[1]) / 4:
            return LAMP_LIT_GLOW if lit else LAMP_DARK_GLOW
    return LAMP_LIT if lit else LAMP_DARK


def sample(box, lamps_lit, x, y, glow):
    """The colour of the picture at point (x, y), or None outside the box."""
    for lamp, lit in zip(box.lamps, lamps_lit):
        if in_rect(lamp, x, y):
            return lamp_colour(lamp, lit, x, y, glow)
    if any(distance_to_segment(x, y, e) <= box.stroke / 2 for e in box.edges):
        return OUTLINE
    if in_rect(box.front, x, y):
        return PANEL if in_rect(box.panel, x, y) else FRONT_FACE
    if inside_polygon(box.top_face, x, y):
        if glow:
            # Light falls from the front: the top darkens slightly towards the back.
            depth = (box.front[1] - y) / (box.front[1] - box.top_face[2][1])
            return tuple(round(c - 24 * depth) for c in TOP_FACE)
        return TOP_FACE
    if inside_polygon(box.side_face, x, y):
        return SIDE_FACE
    return None


def render(size, lamps_lit, samples, transparent):
    """Pixels as (r, g, b, a) rows. samples=1 takes each pixel's centre, so only the few
    colours above appear; more samples smooth the edges."""
    box = Box(size, ICON_ZOOM if transparent else 1.0)
    glow = samples > 1
    # Faces meet only along the outline, so a pixel well away from it lies in one face and
    # its centre tells its colour.
    reach = box.stroke / 2 + 0.75
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            near = any(distance_to_segment(px + 0.5, py + 0.5, e) < reach for e in box.edges)
            n = samples if near else 1
            colours = []
            for sy in range(n):
                for sx in range(n):
                    x = px + (sx + 0.5) / n
                    y = py + (sy + 0.5) / n
                    colours.append(sample(box, lamps_lit, x, y, glow))
            covered = [c for c in colours if c is not None]
            if transparent:
                alpha = round(255 * len(covered) / len(colours))
                if not covered:
                    row.append((0, 0, 0, 0))
                    continue
            else:
                alpha = 255
                covered = [c if c is not None else BACKGROUND for c in colours]
            rgb = tuple(round(sum(c[i] for c in covered) / len(covered)) for i in range(3))
            row.append(rgb + (alpha,))
        rows.append(row)
    return rows


XPM_CHARS = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+@$%&*=-;:>,<'/!~^()[]{}|"


def xpm_text(name, rows, max_colours, hot_spot):
    """The rows as an XPM C array. Pixels with alpha below one half are transparent ("None");
    the colours are cut to max_colours, the transparent one included."""
    opaque = lambda p: p[3] >= 128
    pixels = [[p[:3] if opaque(p) else None for p in row] for row in rows]
    step = 1
    while True:
        quantised = [[None if p is None else tuple(min(255, round(c / step) * step) for c in p)
                      for p in row] for row in pixels]
        colours = sorted({p for row in quantised for p in row}, key=lambda c: (c is not None, c))
        if len(colours) <= max_colours:
            break
        step *= 2
    per_pixel = 1 if len(colours) <= len(XPM_CHARS) else 2
    codes = {}
    for i, colour in enumerate(colours):
        code = XPM_CHARS[i % len(XPM_CHARS)]
        if per_pixel == 2:
            code = XPM_CHARS[i // len(XPM_CHARS)] + code
        codes[colour] = code
    height, width = len(rows), len(rows[0])
    header = f"{width} {height} {len(colours)} {per_pixel}"
    if hot_spot:
        header += f" {width // 2} {height // 2}"
    lines = [f'"{header}"']
    for colour in colours:
        value = "None" if colour is None else "#%02X%02X%02X" % colour
        lines.append(f'"{codes[colour]} c {value}"')
    for row in quantised:
        lines.append('"' + "".join(codes[p] for p in row) + '"')
    body = ",\n".join(lines)
    return f"/* XPM */\nstatic const char* const {name}[] = {{\n{body}\n}};\n"


def png_bytes(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


BOTH_LIT = (True, True)
BOTH_DARK = (False, False)
LEFT_LIT = (True, False)

# name, size, lamps, most colours, icon (transparent around the box, hot spot at the centre)
XPM_IMAGES = [
    ("modem_both_lit_40", 40, BOTH_LIT, 16, False),
    ("modem_both_lit_50", 50, BOTH_LIT, 256, False),
    ("modem_both_dark_40", 40, BOTH_DARK, 16, False),
    ("modem_both_dark_50", 50, BOTH_DARK, 256, False),
    ("modem_left_lit_40", 40, LEFT_LIT, 16, False),
    ("modem_left_lit_50", 50, LEFT_LIT, 256, False),
    ("icon_32_16c", 32, BOTH_LIT, 16, True),
    ("icon_16_16c", 16, BOTH_LIT, 16, True),
    ("icon_40_256c", 40, BOTH_LIT, 256, True),
    ("icon_40_16c", 40, BOTH_LIT, 16, True),
    ("icon_20_16c", 20, BOTH_LIT, 16, True),
]

PNG_SIZES = [16, 32, 48, 64, 128, 256]


def outputs():
    for name, size, lamps, max_colours, icon in XPM_IMAGES:
        samples = 1 if max_colours <= 16 else 4
        rows = render(size, lamps, samples, transparent=icon)
        yield XPM_DIR / f"{name}.xpm", xpm_text(name, rows, max_colours, icon).encode()
    for size in PNG_SIZES:
        rows = render(size, BOTH_LIT, 4, transparent=True)
        yield PNG_DIR / f"{size}x{size}" / "apps" / "tarnwick.png", png_bytes(rows)


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: draw_modem.py [--check]")
    stale = []
    for path, data in outputs():
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.relative_to(ROOT))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for path in stale:
        print(f"{path} differs from what scripts/draw_modem.py draws")
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
