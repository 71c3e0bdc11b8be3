"""What the checks that read the program's window over AT-SPI share: finding the program on
the accessibility bus, reading its rows, waiting for something to show and failing with a line
that says what was wrong.
"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def wait_for(what, find, seconds=10):
    """What find returns once it returns something, trying for a while; fails otherwise."""
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > deadline:
            fail(what)
        time.sleep(0.2)


def application(pid):
    """The program with this process id as the accessibility bus knows it, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def rows(frame):
    """The names of the texts in the window, in order."""
    texts = pyatspi.findAllDescendants(frame, lambda a: a.getRole() == pyatspi.ROLE_LABEL)
    return [text.name for text in texts]
