"""Reads the program's window over AT-SPI as a screen reader does and checks what it hears.

Usage: screen_reader.py PID WINDOW LOOPBACK_MTU, with the program's process id, its X window
and the loopback link's MTU. Exits 1 with a line saying what was wrong.
"""
import re
import socket
import subprocess
import sys
import threading

import pyatspi
from gi.repository import GLib

from atspi_rows import application, fail, rows, wait_for

ROW = re.compile(r"^(\S+) (\d+\.\d+\.\d+\.\d+) MTU=(\d+), received (\S.*), sent (\S.*), (\S.*)$")


def loopback_row(frame):
    return next((name for name in rows(frame) if " 127.0.0.1 " in name), None)


def loopback_traffic(stop):
    """Moves bytes through a TCP connection over the loopback link until stop is set."""
    server = socket.create_server(("127.0.0.1", 0))
    def drain():
        connection, _ = server.accept()
        with connection:
            while connection.recv(65536):
                pass
    reader = threading.Thread(target=drain)
    reader.start()
    with socket.create_connection(server.getsockname()) as client:
        while not stop.wait(0.2):
            client.sendall(b"x" * (1 << 20))
    reader.join()
    server.close()


def heard_rename():
    """The loopback row's new name as a listening screen reader is told it, or None."""
    heard = []
    def on_name(event):
        name = event.source.name
        if not heard and event.source.getRole() == pyatspi.ROLE_LABEL and " 127.0.0.1 " in name:
            heard.append(name)
            pyatspi.Registry.stop()
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    stop = threading.Event()
    traffic = threading.Thread(target=loopback_traffic, args=(stop,))
    traffic.start()
    GLib.timeout_add_seconds(15, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    stop.set()
    traffic.join()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    return heard[0] if heard else None


def main():
    pid, window, mtu = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    app = wait_for("the program is not on the accessibility bus", lambda: application(pid))
    frame = wait_for("the program shows no window to a screen reader",
                     lambda: next((c for c in app if c.getRole() == pyatspi.ROLE_FRAME), None))

    title = subprocess.run(["xdotool", "getwindowname", window], check=True, capture_output=True,
                           text=True).stdout.rstrip("\n")
    if frame.name != title:
        fail(f"the window is named '{frame.name}', its title is '{title}'")

    before = wait_for("no loopback row among " + repr(rows(frame)), lambda: loopback_row(frame))
    for name in rows(frame):
        if not ROW.match(name):
            fail(f"row '{name}' is not its line, counters and rates")
    kind, _, row_mtu = ROW.match(before).group(1, 2, 3)
    if kind != "Loopback" or row_mtu != mtu:
        fail(f"the loopback row reads '{before}'; the link's MTU is {mtu}")
    print("read: " + " | ".join(rows(frame)))

    after = heard_rename()
    if after is None or after == before or not ROW.match(after):
        fail(f"no new name of the loopback row was heard while it carried traffic: {after}")
    print("heard: " + after)


main()
