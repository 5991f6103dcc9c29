#!/usr/bin/env bash
# Under tests/linux/with-weston, without an X server: the program runs on
# native Wayland with its own title bar (caption, icon, close box and nothing
# else). Clicks on the rest of the title bar, a double click and a right click
# end nothing; dragging the title bar moves the window; the close box ends the
# program with status 0. Screenshots in the given folder.
set -euo pipefail
program=$1
screenshots=$2
# shellcheck source=../desktops/window_manager.sh
source "$(dirname "$0")/../desktops/window_manager.sh"
scratch_work

take_screenshot() { DISPLAY=$HOST_DISPLAY import -window root -crop 1024x768+0+0 +repage "$1"; }

run_program -u DISPLAY -u QT_QPA_PLATFORM
wait_for_title_bar "$work/screen.png" || fail "${problem:-no window appeared on the screen}"
cp "$work/screen.png" "$screenshots/weston-native.png"
echo "ok: window at $client_x,$client_y on Weston; screenshot $screenshots/weston-native.png"
if DISPLAY=$HOST_DISPLAY xdotool search --name '^Zumiras$' >/dev/null; then
  fail "the window is on the X server, not on Wayland"
fi
echo "ok: its own title bar: caption, close box and nothing else"

title_y=$((client_y - 9))
pointer mousemove $((client_x + 150)) "$title_y" click 1
pointer mousemove $((client_x + 250)) "$title_y" click --repeat 2 --delay 80 1
pointer mousemove $((client_x + 60)) "$title_y" click 3

# Towards the middle of the screen, so that the window stays whole on it.
step_x=$((client_x > 512 - 170 ? -20 : 20))
step_y=$((client_y > 384 - 78 ? -20 : 20))
# The compositor's move grab starts once it has the program's request: drag
# in paced steps, and again should the grab have begun too late to see them.
from_x=$client_x
from_y=$client_y
for attempt in 1 2 3; do
  pointer mousemove $((client_x + 150)) $((client_y - 9)) mousedown 1
  for step in $(seq 10); do
    pointer mousemove $((client_x + 150 + step_x * step)) $((client_y - 9 + step_y * step))
    sleep 0.1
  done
  # Weston's own pointer, drawn in the screenshots, goes where a move within
  # its output takes it, away from the window: left where the drag ended, on
  # the title bar, the arrow's colours were taken for the bar's. A move out of
  # the output alone took it to the output's corner, but on a busy machine
  # left it there.
  pointer mouseup 1 mousemove 1020 760
  wait_for_client_area "$work/screen.png" "$client_x $client_y" 5 || true
  moved_x=$(((client_x - from_x) * step_x / 20))
  moved_y=$(((client_y - from_y) * step_y / 20))
  [ "$moved_x" -ge 100 ] && [ "$moved_y" -ge 100 ] && break
  [ "$attempt" = 3 ] && fail "dragging the title bar left the window at $client_x,$client_y"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended on a click on its title bar"
echo "ok: clicks on the title bar ended nothing; a drag moved the window to $client_x,$client_y"

wait_for_title_bar "$work/screen.png" "$from_x $from_y" ||
  fail "after the drag, ${problem:-the window is gone}"
pointer mousemove "$(close_box_x)" "$(close_box_y)" click 1
ends_with_status_0 "the close box"
