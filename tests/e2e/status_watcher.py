#!/usr/bin/env python3
"""A StatusNotifierWatcher on the session bus, as a panel with a status area serves it, and the
calls a panel makes to a registered item.

  status_watcher.py serve              serves the watcher; prints "ready", then "NAME PATH" for
                                       each item that registers
  status_watcher.py tooltip NAME PATH  prints the item's ToolTip title and description
  status_watcher.py lamps NAME PATH    prints each lamp's colour (RRGGBB) in the largest picture
  status_watcher.py activate NAME PATH a click on the item
  status_watcher.py menu NAME PATH     asks for the item's context menu
  status_watcher.py centres SIZE       prints "X Y" of each lamp's middle in a picture that size
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"

# Qt reads the watcher's properties from its introspection data, which dbus-python leaves
# without properties, so the whole interface is declared here.
INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or only its object path on the caller's own name.
        name, path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        self.items.append(name + path)
        print(name, path, flush=True)
        self.StatusNotifierItemRegistered(name + path)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
    def Introspect(self):
        return INTROSPECTION


def serve():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del watcher, name


def lamp_centres(size):
    """Where the picture's lamps are centred at a size, as the program lays them out."""
    lamp = max((size * 4 + 8) // 16, 2)
    inset = (size * 3 + 8) // 16
    y = (size - lamp) // 2 + (lamp - 1) // 2
    return [(inset + (lamp - 1) // 2, y), (size - inset - lamp + (lamp - 1) // 2, y)]


def main():
    if sys.argv[1] == "serve":
        serve()
        return
    if sys.argv[1] == "centres":
        for x, y in lamp_centres(int(sys.argv[2])):
            print(x, y)
        return
    command, name, path = sys.argv[1:4]
    item = dbus.Interface(dbus.SessionBus().get_object(name, path), dbus.PROPERTIES_IFACE)
    if command == "tooltip":
        _icon, _pixmaps, title, description = item.Get(ITEM, "ToolTip")
        print(title)
        print(description)
    elif command == "lamps":
        width, height, data = max(item.Get(ITEM, "IconPixmap"), key=lambda p: p[0])
        data = bytes(data)
        for x, y in lamp_centres(width):
            # ARGB32 in network byte order.
            at = (y * width + x) * 4
            print("%02X%02X%02X" % (data[at + 1], data[at + 2], data[at + 3]))
    elif command == "activate":
        dbus.SessionBus().get_object(name, path).Activate(0, 0, dbus_interface=ITEM)
    elif command == "menu":
        dbus.SessionBus().get_object(name, path).ContextMenu(100, 100, dbus_interface=ITEM)


if __name__ == "__main__":
    main()
