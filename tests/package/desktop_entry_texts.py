#!/usr/bin/python3
"""Prints a desktop entry's texts as GLib reads them for the environment's
locale, one "Key=value" line each, the way a desktop's menu would show them."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio  # noqa: E402

info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    sys.exit(f"GLib does not take {sys.argv[1]} as an application")
sys.stdout.reconfigure(encoding="utf-8")
print(f"Name={info.get_name()}")
print(f"GenericName={info.get_generic_name()}")
print(f"Comment={info.get_description()}")
print(f"Keywords={';'.join(info.get_keywords())};")
