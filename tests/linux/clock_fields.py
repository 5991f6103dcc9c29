#!/usr/bin/python3
"""Waits until the running Zumiras shows the local time of a UTC offset.

Usage: clock_fields.py HOURS
Reads Fecha and Hora through the accessibility tree (AT-SPI, on the session bus
in DBUS_SESSION_BUS_ADDRESS) and compares them with %x and %X of that local
time in the locale LC_ALL, LC_TIME and LANG select, as the program writes them.
Prints what they showed; exits 0 once they match, 1 if they never do.
"""

import locale
import sys
import time

import pyatspi

PATIENCE_S = 30  # a loaded machine can take a while to start the program


def clock_fields():
    """Fecha and Hora of a window called Zumiras, or None while there is none."""
    for application in pyatspi.Registry.getDesktop(0):
        for window in application or []:
            if window is None or window.name != "Zumiras":
                continue
            found = {child.name: child for child in window
                     if child is not None and child.name in ("Fecha", "Hora")}
            if len(found) == 2:
                return found["Fecha"], found["Hora"]
    return None


def texts_at(utc_seconds, offset_seconds):
    local = time.gmtime(utc_seconds + offset_seconds)
    return time.strftime("%x", local), time.strftime("%X", local)


def main():
    offset_seconds = round(float(sys.argv[1]) * 3600)
    locale.setlocale(locale.LC_TIME, "")
    give_up = time.monotonic() + PATIENCE_S
    shown = None
    while time.monotonic() < give_up:
        fields = clock_fields()
        if fields:
            before = int(time.time())
            shown = tuple(field.queryText().getText(0, -1) for field in fields)
            after = int(time.time())
            if any(shown == texts_at(t, offset_seconds) for t in range(before, after + 1)):
                print(f"ok: Fecha {shown[0]!r} and Hora {shown[1]!r}, UTC{sys.argv[1]}")
                return 0
        time.sleep(0.05)
    expected = texts_at(int(time.time()), offset_seconds)
    print(f"FAIL: expected about Fecha {expected[0]!r} and Hora {expected[1]!r} "
          f"(UTC{sys.argv[1]}), shown: {shown!r}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
