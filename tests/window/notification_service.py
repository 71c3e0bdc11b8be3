#!/usr/bin/python3
# A notification service of the test's own: it owns org.freedesktop.Notifications on the
# session bus it is started on, writes each notice it is given as one line "APP|SUMMARY|BODY"
# to the record file before it answers, and makes the ready file once it owns the name. Given
# "silent" after the two files, it records each notice and never answers.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, record, silent):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.silent = silent
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("answer", "refuse"))
    def Notify(self, app, replaces, icon, summary, body, actions, hints, expiry, answer, refuse):
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(f"{app}|{summary}|{body}\n")
        self.last += 1
        if not self.silent:
            answer(self.last)

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["recorder", "tests", "1", "1.2"]


def main():
    record, ready = sys.argv[1], sys.argv[2]
    silent = sys.argv[3:] == ["silent"]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    service = Notifications(bus, record, silent)
    open(ready, "w").close()
    GLib.MainLoop().run()
    del name, service


main()
