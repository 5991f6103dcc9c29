#!/usr/bin/env bash
# Under tests/linux/with-weston --xwayland, a Wayland session with an X server
# (DISPLAY and WAYLAND_DISPLAY both set): the program takes the X server, where
# Weston's X window manager frames it with a close box and no other button,
# and the window with that frame, as it is drawn, is centred on the screen; a
# maximise request or a double click on the title bar leaves it at 337x155
# where it was, and a full-screen request at 337x155, not full screen, wholly
# on the screen (Weston puts every window leaving full screen elsewhere, in its
# own time).
# "Salir" ends it with status 0, and so does the window manager's close box.
# A screenshot in the given folder.
set -euo pipefail
program=$1
screenshots=$2

# shellcheck source=../desktops/window_manager.sh
source "$(dirname "$0")/../desktops/window_manager.sh"
scratch_work


# The client area's "x y width height" on the screen.
client_area() {
  DISPLAY=$XWAYLAND_DISPLAY xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
         /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

screenshot() {
  DISPLAY=$HOST_DISPLAY import -window root -crop 1024x768+0+0 +repage "$work/screen.png"
}

# Lightness of the darkest pixel of a rectangle of the screenshot, 0 to 1.
darkest() {  # width height x y
  convert "$work/screen.png" -crop "$1x$2+$3+$4" +repage -colorspace Gray -format '%[fx:minima]' info:
}

# Starts the program and sets window, and x and y, its client area's place on the screen,
# once Weston has framed the window and the window has stopped moving: without
# an estimate of the frame beforehand, the program centres it again once framed.
start() {
  DISPLAY=$XWAYLAND_DISPLAY start_program -u QT_QPA_PLATFORM
  previous=
  wait_until 20 close_box_shown_at_rest ||
    fail "the window was not framed, or did not come to rest, within 20 s"
}
# The window where it was at the last look, with Weston's close box, 28 pixels
# wide at the frame's right end: sets x and y.
close_box_shown_at_rest() {
  local place
  place=$(client_area "$window")
  read -r x y _ <<<"$place"
  screenshot
  [ "$place" = "$previous" ] && [ "$(darkest 20 14 $((x + 313)) $((y - 21)))" = 0 ] && return 0
  previous=$place
  return 1
}

# How far the frame, as drawn on the screenshot, reaches out from the client
# area along a line of it: the light pixels next to the client area, on the
# side before `from` or from `to` on (the other given as -1).
#   frame_reach CROP FROM TO
frame_reach() {
  convert "$work/screen.png" -crop "$1" +repage -colorspace Gray -depth 8 gray:- |
    od -An -v -tu1 -w1 | awk -v from="$2" -v to="$3" '
      { light[NR - 1] = $1 >= 179 }
      END {
        n = 0
        if (from >= 0) while (from - n - 1 >= 0 && light[from - n - 1]) n++
        else while ((to + n) in light && light[to + n]) n++
        print n
      }'
}

# Weston publishes no frame, so the test measures what a person sees: Weston's
# frame is light, its shadow and its background dark. Sets frame, the frame's
# "x y width height" as drawn around the client area at x,y.
measure_frame() {
  # The column clear of the caption's text, the icon and the close box.
  local row=1024x1+0+$((y + 155 / 2)) column=1x768+$((x + 100))+0
  local left top right bottom
  left=$(frame_reach "$row" "$x" -1)
  right=$(frame_reach "$row" -1 $((x + 337)))
  top=$(frame_reach "$column" "$y" -1)
  bottom=$(frame_reach "$column" -1 $((y + 155)))
  ((left > 0 && top > 0 && right > 0 && bottom > 0)) ||
    fail "no frame drawn around the client area at $x,$y ($left $top $right $bottom)"
  frame="$((x - left)) $((y - top)) $((left + 337 + right)) $((top + 155 + bottom))"
}

# The drawn frame centred on the screen: the area Weston's panel covers is not
# the program's to know.
check_frame_centred() {
  local fx fy fw fh
  measure_frame
  read -r fx fy fw fh <<<"$frame"
  check_centred "$frame" "0 0 1024 768" "the frame drawn ${fw}x$fh at $fx,$fy around the client area at $x,$y"
}

start
echo "ok: the program took Weston's X server $XWAYLAND_DISPLAY; its window is at $x,$y"
check_frame_centred
# Weston's frame: the caption centred, the close box (found by start) at the
# right end; the other buttons would stand just left of it.
cp "$work/screen.png" "$screenshots/weston-xwayland.png"
lightness=$(darkest 75 14 $((x + 230)) $((y - 22)))
awk -v l="$lightness" 'BEGIN {exit !(l > 0.8)}' ||
  fail "something is drawn between the caption and the close box (lightness $lightness)"
echo "ok: Weston's frame has a close box and no other button; screenshot $screenshots/weston-xwayland.png"

# After a request of the desktop's, the window stands at 337x155 at x,y moved
# by dx,dy (what Weston does to any window), its frame drawn as before, once
# the request has had a moment to take effect; what it showed meanwhile is told.
check_after() {
  local what=$1 dx=$2 dy=$3 seen now framed=$frame
  watch_looks 15 client_area "$window"
  x=$((x + dx)) y=$((y + dy))
  [ "$now" = "$x $y 337 155" ] ||
    fail "after $what the client area is at ${now// /,}, not $x,$y,337,155 (seen: ${seen[*]})"
  screenshot
  measure_frame
  [ "${frame#* * }" = "${framed#* * }" ] || fail "after $what the frame is ${frame// /,}"
  echo "ok: after $what, 337x155 at $x,$y (seen: ${seen[*]})"
}

wm_request() { DISPLAY=$XWAYLAND_DISPLAY wmctrl -i -r "$@"; }
measure_frame
wm_request "$window" -b add,maximized_vert,maximized_horz
check_after "a maximise request" 0 0
# Weston maximises a window on a double click on its title bar, fixed size or
# not, and says nothing of it.
pointer mousemove $((x + 100)) $((y - 14)) click --repeat 2 --delay 80 1 mousemove 1000 740
check_after "a double click on the title bar" 0 0
check_frame_centred

# Weston puts every window leaving full screen up and left of where it was,
# xmessage's too, when its own turn comes: what the program guarantees is
# checked, its size and state, wholly on the screen, at rest, framed as before.
wm_request "$window" -b add,fullscreen
back_at_size() {
  now=$(client_area "$window")
  read -r nx ny nw nh <<<"$now"
  state=$(DISPLAY=$XWAYLAND_DISPLAY xprop -id "$window" _NET_WM_STATE 2>/dev/null || true)
  [ "$nw"x"$nh" = 337x155 ] && [ "$nx" -ge 0 ] && [ "$ny" -ge 0 ] &&
    [ $((nx + nw)) -le 1024 ] && [ $((ny + nh)) -le 768 ] &&
    [[ $state != *FULLSCREEN* && $state != *MAXIMIZED* ]] || return 1
  sleep 0.5
  [ "$(client_area "$window")" = "$now" ]
}
wait_until 20 back_at_size || fail "20 s after a full-screen request the client area is at ${now// /,}, state ${state#*=}"
x=$nx y=$ny
screenshot
framed=$frame
measure_frame
[ "${frame#* * }" = "${framed#* * }" ] || fail "after a full-screen request the frame is ${frame// /,}"
echo "ok: after a full-screen request, 337x155 at $x,$y, not full screen, wholly on the screen"

# shellcheck source=../salir.sh
source "$(dirname "$0")/../salir.sh"
centre=$(control_centre Command1) || fail "no place for Command1 in the control table"
read -r salir_x salir_y <<<"$centre"
pointer mousemove $((x + salir_x)) $((y + salir_y)) click 1
ends_with_status_0 '"Salir"'

start
pointer mousemove $((x + 323)) $((y - 14)) click 1
ends_with_status_0 "the window manager's close box"
