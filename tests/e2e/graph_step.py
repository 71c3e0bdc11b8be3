"""Drives a traffic step through the link the program watches and checks the row's graph: in
the window's pixels, a run of tall received columns as long as the step between flat idle
ones; and in what a screen reader hears of the row, the step's rate as the peak and the bytes
it moved in the average.

Usage: graph_step.py --pid PID --window WINDOW --netns NS --peer PEER --to ADDRESS --work DIR
[--screenshot FILE] [--idle SECONDS]. Exits 1 with a line saying what was wrong.
"""
import argparse
import re
import shutil
import subprocess
import time

from atspi_rows import application, fail, wait_for

import pyatspi

RATE = 1024 * 1024  # what the peer's shaper lets through, bytes a second
STEP = 10           # seconds of traffic
IDLE = 6            # seconds of quiet before and after, unless told
PREFIXES = {"B": 1, "KiB": 1024, "MiB": 1024 ** 2, "GiB": 1024 ** 3}
DESCRIPTION = re.compile(r"^graph of the last (.+): received average (\S+) (\S+)/s, peak (\S+) (\S+)/s; "
                         r"sent average (\S+) (\S+)/s, peak (\S+) (\S+)/s$")

# Datagrams faster than the shaper takes them, so that it always has a frame waiting.
SENDER = """
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.connect((sys.argv[1], 9))
payload = bytes(1400)
end = time.monotonic() + float(sys.argv[2])
while time.monotonic() < end:
    for _ in range(20):
        try:
            s.send(payload)
        except OSError:
            pass
    time.sleep(0.005)
"""
SINK = """
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 9))
while True:
    s.recv(65536)
"""


def seconds(span):
    total = 0
    for number, unit in re.findall(r"(\d+) (h|min|s)", span):
        total += int(number) * {"h": 3600, "min": 60, "s": 1}[unit]
    return total


def rate(number, unit):
    return float(number) * PREFIXES[unit]


def row_label(frame):
    labels = pyatspi.findAllDescendants(frame, lambda a: a.getRole() == pyatspi.ROLE_LABEL)
    return next((label for label in labels if " 10.78.0.1 " in label.name), None)


def window_pixels(window, work):
    """The window as the screen shows it: width, height and rows of (r, g, b)."""
    shot = f"{work}/graph.png"
    subprocess.run(["import", "-window", window, shot], check=True)
    ppm = subprocess.run(["convert", shot, "ppm:-"], check=True, capture_output=True).stdout
    header = ppm.split(b"\n", 3)
    width, height = map(int, header[1].split())
    data = header[3]
    pixels = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
              for y in range(height)]
    return width, height, pixels, shot


def bluish(pixel):
    r, g, b = pixel
    return b > r + 60 and b > g + 40 and not (r < 20 and g < 20)  # not the pure blue markers


def orange(pixel):
    r, g, b = pixel
    return r > g + 40 and g > b + 20


def check_pixels(window, work, screenshot, idle):
    width, height, pixels, shot = window_pixels(window, work)
    if screenshot:
        shutil.copyfile(shot, screenshot)
    # The graph fills the lower part of the one row the window shows.
    strip = range(height * 6 // 10, height)
    received = [sum(bluish(pixels[y][x]) for y in strip) for x in range(width)]
    drawn = [any(bluish(pixels[y][x]) or orange(pixels[y][x]) for y in strip) for x in range(width)]
    tallest = max(received)
    if tallest < 8:
        fail(f"no received area in the graph (at most {tallest} pixels a column)")
    tall = [x for x in range(width) if received[x] >= tallest // 2]
    first, last = tall[0], tall[-1]
    if last - first + 1 != len(tall):
        fail(f"the step's columns are not one run: {tall}")
    # A cycle late by a slow build still takes one sample, over a longer time.
    if not STEP - 3 <= len(tall) <= STEP + 1:
        fail(f"the step is {len(tall)} columns wide, not about {STEP}")
    before = [x for x in range(first) if drawn[x] and received[x] == 0]
    after = [x for x in range(last + 1, width) if drawn[x] and received[x] == 0]
    if len(before) < idle - 2 or len(after) < idle - 2:
        fail(f"idle columns around the step: {len(before)} before, {len(after)} after; flat lines expected")
    print(f"graph: a step of {len(tall)} columns, {tallest} pixels tall, between {len(before)} and "
          f"{len(after)} idle columns", flush=True)


def check_description(frame):
    label = row_label(frame)
    match = DESCRIPTION.match(label.description) if label else None
    if not match:
        fail(f"the row's description reads '{label.description if label else None}'")
    span = seconds(match.group(1))
    average, peak = rate(match.group(2), match.group(3)), rate(match.group(4), match.group(5))
    if not 0.9 * RATE <= peak <= 1.1 * RATE:
        fail(f"the received peak is {peak:.0f} B/s, not the shaped {RATE}: '{label.description}'")
    expected = STEP * RATE / span
    if not 0.75 * expected <= average <= 1.25 * expected:
        fail(f"the received average is {average:.0f} B/s, where {STEP} s at {RATE} B/s over {span} s "
             f"give {expected:.0f}: '{label.description}'")
    print(f"description: {label.description}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--pid", "--window", "--netns", "--peer", "--to", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--idle", type=int, default=IDLE)
    args = parser.parse_args()

    app = wait_for("the program is not on the accessibility bus", lambda: application(int(args.pid)))
    frame = wait_for("the program has no window on the accessibility bus", lambda: app[0] if app.childCount else None)
    wait_for("no row for the veth link", lambda: row_label(frame))
    sink = subprocess.Popen(["ip", "netns", "exec", args.netns, "/usr/bin/python3", "-c", SINK])
    try:
        time.sleep(args.idle)
        subprocess.run(["ip", "netns", "exec", args.peer, "/usr/bin/python3", "-c", SENDER, args.to, str(STEP)],
                       check=True)
        time.sleep(args.idle)
    finally:
        sink.kill()
        sink.wait()
    check_pixels(args.window, args.work, args.screenshot, args.idle)
    check_description(frame)


main()
