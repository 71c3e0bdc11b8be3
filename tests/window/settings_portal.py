#!/usr/bin/python3
# A desktop portal of the test's own, serving only the appearance's colour scheme: it owns
# org.freedesktop.portal.Desktop on the session bus it is started on and answers Read and
# ReadAll of org.freedesktop.appearance color-scheme with the scheme it holds (1 dark, 0 no
# preference). SIGUSR1 turns it dark and SIGUSR2 light, each told in a SettingChanged. Every
# Read is written as a line "read SCHEME" to the record file before it is answered; the ready
# file is made once it owns the name.
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
SETTINGS = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"
SCHEME = "color-scheme"


class Settings(dbus.service.Object):
    def __init__(self, bus, record, scheme):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.record = record
        self.scheme = scheme

    def value(self):
        return dbus.UInt32(self.scheme, variant_level=1)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        if (namespace, key) != (APPEARANCE, SCHEME):
            raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(f"read {self.scheme}\n")
        # The portal's Read has always answered the value inside a variant of its own.
        return dbus.UInt32(self.scheme, variant_level=2)

    @dbus.service.method(SETTINGS, in_signature="as", out_signature="a{sa{sv}}")
    def ReadAll(self, namespaces):
        if namespaces and not any(APPEARANCE.startswith(n.rstrip("*")) for n in namespaces):
            return {}
        return {APPEARANCE: {SCHEME: self.value()}}

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def turn(self, scheme):
        self.scheme = scheme
        self.SettingChanged(APPEARANCE, SCHEME, self.value())
        return GLib.SOURCE_CONTINUE


def main():
    record, ready, scheme = sys.argv[1], sys.argv[2], int(sys.argv[3])
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    settings = Settings(bus, record, scheme)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, settings.turn, 1)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, settings.turn, 0)
    open(ready, "w").close()
    GLib.MainLoop().run()
    del name, settings


main()
