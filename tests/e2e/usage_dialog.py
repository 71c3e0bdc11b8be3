"""Reads the Usage dialog over AT-SPI as a screen reader does.

Usage: usage_dialog.py PID FIGURES, with the program's process id and the text the line under
the charts must come to show. Checks that the dialog lists the link "udla", that each chart
offers its bars to the reader named by their figures, and that the figures line reads FIGURES.
Exits 1 with a line saying what was wrong.
"""
import sys

import pyatspi

from atspi_rows import application, fail, wait_for


def named(root, role, test):
    return pyatspi.findAllDescendants(root, lambda a: a.getRole() == role and test(a.name or ""))


def main():
    pid, figures = int(sys.argv[1]), sys.argv[2]
    app = wait_for("the program is not on the accessibility bus", lambda: application(pid))
    dialog = wait_for("no Usage dialog for a screen reader",
                      lambda: next((c for c in app if c is not None and c.name == "Usage"), None))
    if not named(dialog, pyatspi.ROLE_LIST_ITEM, lambda n: n == "udla"):
        fail("the list does not offer udla: " + repr([i.name for i in named(dialog, pyatspi.ROLE_LIST_ITEM, bool)]))
    bars = named(dialog, pyatspi.ROLE_LABEL, lambda n: ": received " in n or ": not counted" in n)
    # The 31 days, the 12 months and the figures line.
    if len(bars) != 31 + 12 + 1:
        fail(f"{len(bars)} bars and lines with figures, not 31 days, 12 months and the figures line")
    line = [child for child in dialog if child is not None and child.getRole() == pyatspi.ROLE_LABEL
            and (": received " in (child.name or "") or ": not counted" in (child.name or ""))]
    wait_for(f"the figures line reads {[c.name for c in line]}, not '{figures}'",
             lambda: any(c.name == figures for c in line))
    print("read: " + figures)


main()
