#!/usr/bin/env bash
# The real program on the X server it is given, with TZ unset as on a desktop,
# follows the system's time zone while it runs. In a mount namespace of its own
# one zone file, then another, then garbage is bound over the file
# /etc/localtime leads to, and Fecha and Hora are read through the accessibility
# tree until they show that zone's date and time. The machine's own zone is
# never touched.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

if [ "${ZONE_TEST_IN_NAMESPACE:-}" != 1 ]; then
  # As root directly; otherwise in a user namespace of its own, where the user
  # is root over its own mounts.
  namespace=(unshare --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null || namespace+=(--user --map-root-user)
  if ! "${namespace[@]}" true 2>/dev/null; then
    if [ -n "${ZUMIRAS_REQUIRE_NAMESPACES:-}" ]; then
      echo "FAIL: cannot take a mount namespace of its own (unshare --mount)"
      exit 1
    fi
    echo "SKIP: needs a mount namespace of its own (unshare --mount)"
    exit 77
  fi
  # A session bus of its own for the accessibility bus.
  ZONE_TEST_IN_NAMESPACE=1 exec "${namespace[@]}" dbus-run-session -- "$0" "$@"
fi

unset TZ
target=$(readlink -f /etc/localtime)
if [ ! -f "$target" ]; then
  echo "FAIL: /etc/localtime leads to no file (is tzdata installed?)"
  exit 1
fi
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  while umount "$target" 2>/dev/null; do :; done
  rm -rf -- "$work"
}
trap cleanup EXIT
# Copied first: the file /etc/localtime leads to may be one of them.
cp /usr/share/zoneinfo/America/Montevideo /usr/share/zoneinfo/Asia/Tokyo "$work/"
echo "not a zone file" >"$work/Garbage"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

mount --bind "$work/Montevideo" "$target"
# Qt joins the accessibility bus only if it is there when the program starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
pid=$!
"$here/clock_fields.py" -3

# Each bind covers the one before, as a new file in place of the old.
mount --bind "$work/Tokyo" "$target"
"$here/clock_fields.py" +9

# glibc reads a zone file it cannot use as UTC.
mount --bind "$work/Garbage" "$target"
"$here/clock_fields.py" +0
if ! kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program ended on a broken zone file"
  exit 1
fi
echo "ok: still running on a broken zone file"
