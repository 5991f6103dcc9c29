#!/usr/bin/env bash
# Every way the program can fail to reach a window system: one line that says
# which platform Qt tried and what went wrong there, exit status 1, no core dump
# and none of Qt's own diagnostics.
# A build for another architecture starts the program under the emulator in
# ZUMIRAS_EMULATOR.
set -uo pipefail
program=$1
read -r -a emulator <<<"${ZUMIRAS_EMULATOR:-}"
failures=0

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf -- "$work"
}
trap cleanup EXIT

# An X server that lets in only the clients holding its cookie.
xauth -q -f "$work/server-cookie" add :0 . "$(mcookie)"
Xvfb -displayfd 3 -auth "$work/server-cookie" -nolisten tcp -noreset 3>"$work/display" \
  </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; exit 1; }
locked_display=:$(cat "$work/display")

# A Qt whose plugins are the X one only, as on a machine without qt6-wayland:
# the program beside a qt.conf naming such a plugin folder.
mkdir -p "$work/bare/plugins/platforms"
cp "$program" "$work/bare/zumiras"
ln -s "$ZUMIRAS_XCB_PLUGIN" "$work/bare/plugins/platforms/"
printf '[Paths]\nPlugins=%s\n' "$work/bare/plugins" >"$work/bare/qt.conf"

mkdir -m 700 "$work/runtime"  # a runtime folder where no compositor listens

# name | what the one line must say | program | environment
expect_one_line() {
  local name=$1 says=$2 binary=$3
  shift 3
  local err status lines
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY \
    XDG_RUNTIME_DIR="$work/runtime" "$@" "${emulator[@]}" "$binary" 2>&1 >/dev/null)
  status=$?
  lines=$(printf '%s\n' "$err" | grep -c .)
  if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [[ $err == zumiras:* ]] &&
    [[ $err == *"$says"* ]]; then
    echo "ok: $name: $err"
  else
    echo "FAIL: $name: status $status, $lines lines, expected one saying '$says':"
    printf '%s\n' "$err"
    failures=$((failures + 1))
  fi
}

none_set='no graphical display available (neither DISPLAY nor WAYLAND_DISPLAY is set)'
expect_one_line "DISPLAY not set" "$none_set" "$program"
expect_one_line "DISPLAY empty" "$none_set" "$program" DISPLAY=
# An X display number far above any a server here takes.
expect_one_line "DISPLAY names no server" \
  'Qt platform "xcb": could not connect to display :9993' "$program" DISPLAY=:9993
expect_one_line "DISPLAY is garbage" \
  'Qt platform "xcb": could not connect to display not a display' "$program" \
  DISPLAY='not a display'
expect_one_line "the X server refuses the connection" \
  "Qt platform \"xcb\": could not connect to display $locked_display: Authorization required" \
  "$program" DISPLAY="$locked_display" XAUTHORITY="$work/no-cookie"
expect_one_line "QT_QPA_PLATFORM names no plugin" \
  'Qt platform "bogus": Could not find the Qt platform plugin "bogus"' "$program" \
  QT_QPA_PLATFORM=bogus DISPLAY="$locked_display"
expect_one_line "WAYLAND_DISPLAY names no compositor" \
  'Qt platform "wayland": Failed to create wl_display (No such file or directory)' \
  "$program" WAYLAND_DISPLAY=wayland-none
expect_one_line "the Wayland plugin is missing" \
  'Qt platform "wayland": Could not find the Qt platform plugin "wayland": the package qt6-wayland provides it' \
  "$work/bare/zumiras" WAYLAND_DISPLAY=wayland-none
expect_one_line "neither X server nor compositor answers" \
  'Qt platform "xcb": could not connect to display :9993; Qt platform "wayland": Failed to create wl_display' \
  "$program" DISPLAY=:9993 WAYLAND_DISPLAY=wayland-none

[ "$failures" -eq 0 ]
