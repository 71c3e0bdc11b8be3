#!/usr/bin/env python3
"""Reads a picture of the program's window and checks the margins of its rows.

The background is the picture's commonest colour; the client is the run of it that most rows
have as their widest, the rows without ink (the unframed frame's own border and the menu bar
above it have other colours), from the first such row to the last. Within it, each band of rows
holding ink is one text line or the graph's line; the first band is the interface line, whose
left and right margins must agree within a pixel, and no band may come closer than two pixels
to either edge. Prints each band's margins; exits 1 when a check fails.
Usage: margins.py PICTURE NAME
"""
import collections
import subprocess
import sys


def load(path):
    size = subprocess.check_output(["identify", "-format", "%w %h", path]).split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return width, [[raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for x in range(width)]
                   for y in range(height)]


def runs(row, colour):
    start = None
    for x, pixel in enumerate(row + [None]):
        if pixel == colour and start is None:
            start = x
        elif pixel != colour and start is not None:
            yield start, x - 1
            start = None


def main():
    path, name = sys.argv[1], sys.argv[2]
    width, pixels = load(path)
    background = collections.Counter(pixel for row in pixels for pixel in row).most_common(1)[0][0]
    widest = [max(runs(row, background), key=lambda r: r[1] - r[0], default=None) for row in pixels]
    (left, right), _ = collections.Counter(r for r in widest if r).most_common(1)[0]
    # The client's blank rows above its first line and below its last bound it.
    inside = [y for y, run in enumerate(widest) if run == (left, right)]
    bands = []
    for y in range(inside[0], inside[-1] + 1):
        ink = [x for x in range(left, right + 1) if pixels[y][x] != background]
        if not ink:
            continue
        if bands and bands[-1][1] == y - 1:
            bands[-1][1] = y
            bands[-1][2] = min(bands[-1][2], ink[0])
            bands[-1][3] = max(bands[-1][3], ink[-1])
        else:
            bands.append([y, y, ink[0], ink[-1]])
    failed = False
    for i, (top, bottom, first, last) in enumerate(bands):
        margins = (first - left, right - last)
        print(f"{name}: rows {top}-{bottom}: left {margins[0]}, right {margins[1]}")
        if min(margins) < 2:
            print(f"{name}: rows {top}-{bottom} come within {min(margins)} pixels of an edge")
            failed = True
        if i == 0 and abs(margins[0] - margins[1]) > 1:
            print(f"{name}: the interface line's margins differ: left {margins[0]}, right {margins[1]}")
            failed = True
    if not bands:
        print(f"{name}: no rows in the picture")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
