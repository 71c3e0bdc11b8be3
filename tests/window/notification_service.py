#!/usr/bin/python3
# A notification service of the test's own: it owns org.freedesktop.Notifications on the
# session bus it is started on, writes each notice it is given as one line "APP|SUMMARY|BODY"
# to the record file before it answers, and makes the ready file once it owns the name.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, expiry):
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(f"{app}|{summary}|{body}\n")
        self.last += 1
        return self.last

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["recorder", "tests", "1", "1.2"]


def main():
    record, ready = sys.argv[1], sys.argv[2]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    service = Notifications(bus, record)
    open(ready, "w").close()
    GLib.MainLoop().run()
    del name, service


main()
