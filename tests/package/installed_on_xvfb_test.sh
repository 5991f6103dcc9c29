#!/usr/bin/env bash
# Unpacks the package into a scratch root and starts the program the way its
# desktop entry does (Exec=, found on PATH) on the X server it is given, with
# an empty home. Its window must appear with the WM_CLASS the entry names in
# StartupWMClass, so that the desktop ties the window to the entry's icon.
# The program writes nothing: home and runtime folder stay empty.
set -euo pipefail
deb=$1
app_id=$2

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
mkdir -m 700 "$work/home" "$work/runtime"
entry=$root/usr/share/applications/$app_id.desktop
value() { sed -n "s/^$1=//p" "$entry"; }

# Only the scratch root's bin on PATH ahead of the system's, so that no other
# zumiras is started. The session bus is the test's own (tests/with-xvfb):
# with none, libdbus would start one through the X server where dbus-x11 is
# installed, and write its address into the home folder.
read -r -a command <<<"$(value Exec)"
env -i DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$work/home" \
  DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:?the test needs a session bus of its own}" \
  XDG_RUNTIME_DIR="$work/runtime" LC_ALL=es_UY.UTF-8 PATH="$root/usr/bin:/usr/bin:/bin" \
  "${command[@]}" &
pid=$!

if ! window=$("$(dirname "$0")/../wait-for-window" 20 '^Zumiras$'); then
  echo "FAIL: no window named Zumiras appeared"
  exit 1
fi
window_pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
running=$(readlink "/proc/$window_pid/exe" || true)
if [ "$window_pid" != "$pid" ] || [ "$running" != "$root/usr/bin/zumiras" ]; then
  echo "FAIL: the window belongs to process $window_pid ($running), not to the packaged program"
  exit 1
fi
echo "ok: window $window of $running"

wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
if [ "$wm_class" != "$(value StartupWMClass)" ]; then
  echo "FAIL: WM_CLASS class is '$wm_class', the desktop entry says StartupWMClass=$(value StartupWMClass)"
  exit 1
fi
echo "ok: WM_CLASS class $wm_class matches StartupWMClass"

# Wayland has no WM_CLASS: there the compositor matches the window by the
# desktop file name the program gives Qt, which must be the entry's.
if ! grep -qaxF "$app_id" <(strings "$root/usr/bin/zumiras"); then
  echo "FAIL: the program does not name its desktop entry $app_id"
  exit 1
fi
echo "ok: the program names its desktop entry $app_id"

kill "$pid"
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 143 ]; then
  echo "FAIL: ended with status $status, expected 143 (SIGTERM)"
  exit 1
fi
echo "ok: ended by SIGTERM"

written=$(cd "$work" && find home runtime -mindepth 1)
if [ -n "$written" ]; then
  echo "FAIL: the program wrote:"
  printf '%s\n' "$written"
  exit 1
fi
echo "ok: nothing written to the home or runtime folder"
