#!/usr/bin/env python3
"""Reads a picture of the program's window and checks that it reads light on dark.

The background is the picture's commonest colour, which must be dark (relative luminance under
0.2); the text is the pixels far lighter than it, of which there must be many, and the lightest
of them must stand at least 4.5:1 against the background. Prints the figures; exits 1 when a
check fails.
Usage: dark_text.py PICTURE
"""
import collections
import subprocess
import sys


def luminance(pixel):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in pixel)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = max(a, b), min(a, b)
    return (light + 0.05) / (dark + 0.05)


def main():
    path = sys.argv[1]
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]
    background = collections.Counter(pixels).most_common(1)[0][0]
    back = luminance(background)
    light = [p for p in pixels if contrast(luminance(p), back) >= 4.5 and luminance(p) > back]
    lightest = max((luminance(p) for p in pixels), default=back)
    print(f"background #{bytes(background).hex()} luminance {back:.3f}; {len(light)} text pixels at 4.5:1 or "
          f"more; lightest at {contrast(lightest, back):.1f}:1")
    ok = back < 0.2 and len(light) >= 50
    sys.exit(0 if ok else 1)


main()
