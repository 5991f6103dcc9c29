#!/usr/bin/env bash
# The real program under the window manager of one of Debian's desktops, as a
# person starts it there:
#   desktop_test.sh DESKTOP PROGRAM SCREENSHOT_FOLDER
# xfce (xfwm4), cinnamon (muffin), mate (marco) and kde-x11 (kwin_x11) run on
# the X server they are given (tests/with-xvfb); gnome (mutter) and kde-wayland
# (kwin_wayland) are headless Wayland compositors of their own, and the program
# takes their X server, XWayland. Each runs on a session bus of its own, with
# private HOME and XDG folders: Debian's settings, none of the user's.
# The framed window is centred on the screen's free area; a maximise request,
# a full-screen request and, where the title bar is an X window, a double click
# on it leave it at 337x155 where it was; the desktop's close ends the program
# with status 0.
set -euo pipefail
desktop=$1
program=$2
screenshots=$3

here=$(dirname "$0")
# shellcheck source=window_manager.sh
source "$here/window_manager.sh"
in_private_session "$0" "$@"
test_name=$desktop

# --- The desktop's window manager, or its compositor with its X server.
wayland=
case $desktop in
  xfce | cinnamon | mate | kde-x11) x11_window_manager "$desktop" ;;
  gnome)
    wayland=wayland-zumiras
    unset DISPLAY
    wm=(mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display="$wayland")
    ;;
  kde-wayland)
    wayland=wayland-zumiras
    unset DISPLAY
    kwin_wayland_session 1280 800 1 "$wayland"
    ;;
  *)
    echo "desktop_test.sh: unknown desktop $desktop" >&2
    exit 2
    ;;
esac
"${wm[@]}" </dev/null >"$work/wm.log" 2>&1 &
pids+=($!)

if [ "$desktop" = gnome ]; then
  x_display() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/wm.log"; }
  x_server_named() { [ -n "$(x_display)" ]; }
  wait_until 30 x_server_named || fail "mutter started no X server"
  DISPLAY=$(x_display)
  # Its X server lets in only the holders of the key mutter writes down.
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)
  export DISPLAY XAUTHORITY WAYLAND_DISPLAY=$wayland
elif [ "$desktop" = kde-wayland ]; then
  use_kwin_x_server "$wayland"
fi

wait_until 30 window_manager_running || fail "the window manager did not start"
wm_name=$(window_manager_name)
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2}
  END {print w, h}')
area=$(free_area_of "0 0 $screen_width $screen_height")
echo "ok: $desktop: $wm_name runs; free area $area (x y width height)"

# A window of an ordinary program beside it, that may be maximised: what the
# desktop does with a request, shown on a window that honours it.
xmessage -geometry 300x80+40+40 -name reference -title reference "reference" &
pids+=($!)
reference=$(window_named '^reference$') || fail "xmessage did not appear"

start_watched_program

wait_for_centred_frame 20 ""
read -r client_x client_y client_width client_height < <(geometry_of "$window")
placed="$client_x $client_y $client_width $client_height"
echo "ok: framed ${frame_width}x${frame_height} at $frame_x,$frame_y (title bar $title px) around" \
  "${client_width}x${client_height} at $client_x,$client_y;" \
  "$(off_centre_words "$frame_x $frame_y $frame_width $frame_height" "$area")"
[ "$client_width"x"$client_height" = 337x155 ] || fail "the window is ${client_width}x${client_height}"
# Shown where it stays: the frame, as the X server first showed it whole.
# (A compositor's XWayland shows nothing itself: there the compositor does.)
shown_at=$(first_shown_place "$work/xev" "$(top_level_of "$window")")
kill "$xev_pid"
if [ -z "$wayland" ]; then
  [ "$shown_at" = "$(geometry_of "$(top_level_of "$window")" | awk '{print $1 "," $2}')" ] ||
    fail "the frame first showed at ${shown_at:-an unknown place}, then moved to where it is"
  echo "ok: the frame first showed where it stays, at $shown_at"
fi
echo "ok: $wm_name allows: $(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null |
  sed 's/^[^=]*= //; s/_NET_WM_ACTION_//g')"

# What a person sees, where the X server has the picture (not so for a
# compositor's XWayland), once the window has painted: RX's green field.
if [ -z "$wayland" ]; then
  shot=$screenshots/screenshot-$desktop.png
  painted() {
    import -window root "$shot" &&
      [ "$(convert "$shot" -format "%[pixel:p{$((client_x + 220)),$((client_y + 41))}]" info:)" = \
        "srgb(0,255,0)" ]
  }
  wait_until 20 painted || fail "the window did not paint"
  echo "ok: screenshot in $shot"
fi

# --- What the desktop may do to the window.
states_of() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/^[^=]*=//'; }
enlarged() { states_of "$1" | grep -Eq 'MAXIMIZED|FULLSCREEN'; }
reference_enlarged() {
  local w h
  read -r _ _ w h < <(geometry_of "$reference")
  enlarged "$reference" && [ "$w" -gt 300 ] && [ "$h" -gt 80 ]
}
reference_back() {
  local w h
  read -r _ _ w h < <(geometry_of "$reference")
  ! enlarged "$reference" && [ "$w" -eq 300 ] && [ "$h" -eq 80 ]
}
as_placed() { [ "$(geometry_of "$window")" = "$placed" ] && ! enlarged "$window"; }
# As placed, and still so a moment later, as a person would look again.
stays_as_placed() {
  as_placed || return 1
  local _
  for _ in 1 2 3 4 5; do
    sleep 0.1
    as_placed || return 1
  done
}

maximise() { wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz; }
fill_screen() { wmctrl -i -r "$1" -b add,fullscreen; }
double_click_title() {
  local x y w _ title
  read -r x y w _ title < <(frame_of "$1")
  xdotool mousemove --sync $((x + w / 2)) $((y + title / 2)) click --repeat 2 --delay 80 1
  xdotool mousemove --sync 5 $((screen_height - 5))
}

requests=(maximise fill_screen)
[ -z "$wayland" ] && requests+=(double_click_title)
for request in "${requests[@]}"; do
  "$request" "$window"
  # The same done to the other window after: once it shows, the desktop has
  # handled the first.
  "$request" "$reference"
  wait_until 20 reference_enlarged || fail "$request: not even xmessage's window was enlarged"
  wait_until 10 stays_as_placed ||
    fail "$request: the window is at $(geometry_of "$window"), states$(states_of "$window")," \
      "not at $placed"
  echo "ok: $request ($SECONDS s): still 337x155 at $client_x,$client_y, while xmessage's window was enlarged"
  wmctrl -i -r "$reference" -b remove,maximized_vert,maximized_horz
  wmctrl -i -r "$reference" -b remove,fullscreen
  wait_until 20 reference_back || fail "$request: xmessage's window did not come back"
done

# --- The desktop's close.
close_by_window_manager
echo "ok: wmctrl -c ended the program with status 0"

# --- KWin claims to estimate frames (_NET_REQUEST_FRAME_EXTENTS, edited into
# what it says it supports) and never answers, as a busy machine's window
# manager may not in time: the window asks with centre gravity instead, and
# opens centred, where it stays.
if [ "$desktop" = kde-x11 ]; then
  supported=$(xprop -root _NET_SUPPORTED | sed 's/^[^=]*= //; s/ //g')
  xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$supported,_NET_REQUEST_FRAME_EXTENTS"
  start_watched_program
  wait_for_centred_frame 20 "unanswered estimate"
  shown_at=$(first_shown_place "$work/xev" "$(top_level_of "$window")")
  kill "$xev_pid"
  [ "$shown_at" = "$frame_x,$frame_y" ] ||
    fail "unanswered estimate: the frame first showed at ${shown_at:-an unknown place}, then at $frame_x,$frame_y"
  echo "ok: a frame estimate asked for and never given: centred at $frame_x,$frame_y, shown there"
  xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$supported"
  close_by_window_manager
fi
