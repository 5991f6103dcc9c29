#!/usr/bin/env bash
# The real program under Openbox, a real EWMH window manager, on the X server it
# is given (tests/with-xvfb). The framed window, frame included, is centred on
# the screen's free area and first shown where it stays; the window manager may
# neither resize nor maximise it, and brings it back when minimised; every way of
# closing it through the window manager ends the program with status 0; losing
# the window or the X connection otherwise ends it with status 1 and one line on
# stderr. Last, the X server itself is ended.
set -euo pipefail
program=$1
screenshot=$2

# shellcheck source=window_manager.sh
source "$(dirname "$0")/window_manager.sh"
scratch_work

# Debian's own Openbox settings, none of the user's.
mkdir -p "$work/config" "$work/cache" "$work/data"
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
openbox_ready() {
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS &&
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q =
}
wait_until 30 openbox_ready || {
  cat "$work/openbox.log"
  fail "Openbox did not start"
}
supported=$(xprop -root _NET_SUPPORTED | sed 's/^[^=]*= //; s/ //g')
read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA | sed 's/^[^=]*= //; s/,/ /g')
echo "ok: Openbox runs; free area ${area_width}x${area_height} at $area_x,$area_y"

start_framed_program() {
  start_program
  wait_until 30 framed || fail "Openbox did not frame the window"
}

framed() {
  frame=$(top_level_of "$window")
  [ "$((frame))" -ne "$((window))" ]
}

area="$area_x $area_y $area_width $area_height"
expect_framed_centring() {
  wait_for_centred_frame 10 "" geometry_of "$frame"
  read -r client_x client_y client_width client_height < <(geometry_of "$window")
  echo "ok: $1: frame ${frame_width}x${frame_height} at $frame_x,$frame_y around" \
    "${client_width}x${client_height} at $client_x,$client_y;" \
    "$(off_centre_words "$frame_x $frame_y $frame_width $frame_height" "$area")"
}

# What the program's exit says: status and stderr, exactly.
expect_exit() {
  local want_status=$1 want_stderr=$2 what=$3 status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "$what: still running 20 s later"
  wait "$pid" || status=$?
  local stderr
  stderr=$(cat "$work/stderr")
  [ "$status" -eq "$want_status" ] || fail "$what: exit status $status: $stderr"
  [ "$stderr" = "$want_stderr" ] || fail "$what: stderr: $stderr"
  echo "ok: $what: exit status $status${stderr:+, stderr \"$stderr\"}"
}

# --- The window manager says what frame it will add: placed once, centred.
watch_root "$work/xev"
pids+=("$xev_pid")
start_framed_program
expect_framed_centring "estimated frame"
mapped_at=$(first_shown_place "$work/xev" "$frame")
kill "$xev_pid"
[ "$mapped_at" = "$frame_x,$frame_y" ] ||
  fail "the frame first showed at ${mapped_at:-an unknown place}, then moved to $frame_x,$frame_y"
echo "ok: the frame first showed where it stays"

# A fixed-size window with a close box only, as the program asks for it.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 337 by 155' <<<"$hints" && grep -q 'maximum size: 337 by 155' <<<"$hints" ||
  fail "size hints: $hints"
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/^[^=]*= //; s/,/ /g')
[ $((functions & 0x20)) -ne 0 ] && [ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] ||
  fail "Motif hints: functions $functions, decorations $decorations"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/^[^=]*= //')
for refused in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
  [[ ", $actions," != *", $refused,"* ]] || fail "Openbox allows $refused: $actions"
done
[[ ", $actions," == *", _NET_WM_ACTION_CLOSE,"* ]] || fail "Openbox does not allow closing: $actions"
echo "ok: size fixed at 337x155, no minimise or maximise asked for; Openbox allows: $actions"

# What a person sees, once the window has painted (RX's green field is there).
rx_green() {
  import -window root "$screenshot" &&
    [ "$(convert "$screenshot" -format "%[pixel:p{$((client_x + 220)),$((client_y + 41))}]" info:)" = \
      "srgb(0,255,0)" ]
}
wait_until 20 rx_green || fail "the window did not paint"
echo "ok: screenshot in $screenshot"

# Openbox has handled every event sent before this returns: it answers a change
# of the number of desktops, which comes after them.
openbox_caught_up() {
  local now
  now=$(xprop -root _NET_NUMBER_OF_DESKTOPS | sed 's/^[^=]*= //')
  local wanted=$((now % 2 == 0 ? now + 1 : now - 1))  # the last desktop, empty
  wmctrl -n "$wanted"
  desktops_are() { xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= $wanted\$"; }
  wait_until 20 desktops_are || fail "Openbox did not change the number of desktops"
}

size_of() { geometry_of "$1" | awk '{print $3 "x" $4}'; }

# A left click at a person's pace.
click_at() {
  xdotool mousemove --sync "$1" "$2" mousedown 1
  openbox_caught_up
  xdotool mouseup 1
  openbox_caught_up
}

# Openbox's resize binding, an Alt+right-button drag from (x, y) by 100,100 at
# a person's pace: each step once Openbox has handled the one before.
alt_resize_drag() {
  xdotool mousemove --sync "$1" "$2" keydown alt mousedown 3
  openbox_caught_up
  xdotool mousemove --sync $(($1 + 50)) $(($2 + 50))
  openbox_caught_up
  xdotool mousemove --sync $(($1 + 100)) $(($2 + 100))
  openbox_caught_up
  dragged_to=$(size_of "$3")
  xdotool mouseup 3 keyup alt
}

# The same drag resizes a window that may be resized.
xmessage -geometry 300x200+20+20 resizable &
reference=$!
pids+=("$reference")
resizable=$(window_named '^xmessage$') || fail "xmessage did not appear"
read -r ref_x ref_y _ < <(geometry_of "$resizable")
alt_resize_drag $((ref_x + 250)) $((ref_y + 150)) "$resizable"
[ "$dragged_to" = 400x300 ] || fail "the drag resized xmessage to $dragged_to, not 400x300"
kill "$reference"
alt_resize_drag $((client_x + 250)) $((client_y + 110)) "$window"
[ "$dragged_to" = 337x155 ] || fail "the drag resized the window to $dragged_to"
echo "ok: the drag that resized xmessage to 400x300 left the window at $dragged_to"

# Resize and maximise requests, and the maximise box Openbox draws all the same
# (in Debian's theme, the title bar's second button from the right).
wmctrl -i -r "$window" -e 0,-1,-1,600,400
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
click_at $((frame_x + frame_width - 26)) $((frame_y + 10))
[ "$(size_of "$window")" = 337x155 ] || fail "the window was resized to $(size_of "$window")"
! xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED || fail "the window is maximised"
echo "ok: still 337x155, not maximised, after a resize and a maximise request and the maximise box"

# Openbox offers minimising all the same (its minimise box, the third button from
# the right); its window list, Alt+Tab, brings the window back.
wm_state_is() { xprop -id "$window" WM_STATE | grep -q "window state: $1"; }
click_at $((frame_x + frame_width - 42)) $((frame_y + 10))
wait_until 20 wm_state_is Iconic || fail "the minimise box did not minimise the window"
xdotool keydown alt key Tab
openbox_caught_up
xdotool keyup alt
wait_until 20 wm_state_is Normal || fail "Alt+Tab did not bring the minimised window back"
echo "ok: minimised with Openbox's minimise box, back with Alt+Tab"

wmctrl -c Zumiras
expect_exit 0 "" "wmctrl -c"

# --- Closing through the window manager, each way.
close_box() {
  # Debian's Openbox theme: the close box is the title bar's last button.
  read -r frame_x frame_y frame_width _ < <(geometry_of "$frame")
  click_at $((frame_x + frame_width - 10)) $((frame_y + 10))
}
alt_f4() {
  active() { xprop -root _NET_ACTIVE_WINDOW | grep -q "$window"; }
  wait_until 20 active || fail "the window did not get the focus"
  xdotool key alt+F4
}
for close in close_box alt_f4; do
  start_framed_program
  "$close"
  expect_exit 0 "" "$close"
done

# --- A window manager that does not say what frame it will add: centred again
# once framed. Openbox's list of what it supports is edited to hide it.
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED \
  "$(tr ',' '\n' <<<"$supported" | grep -vx _NET_REQUEST_FRAME_EXTENTS | paste -sd,)"
start_framed_program
expect_framed_centring "frame known only once mapped"
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$supported"

# --- The window destroyed by another X client.
xdotool windowclose "$window"
expect_exit 1 "zumiras: the window was destroyed by another X client; ending" "xdotool windowclose"

# --- The X connection closed by the server: xkill, then the server's exit.
start_framed_program
xkill -id "$window" >/dev/null
expect_exit 1 "The X11 connection broke (error 1). Did the X11 server die?" "xkill"

start_framed_program
kill "$TEST_X_SERVER_PID"
expect_exit 1 "The X11 connection broke (error 1). Did the X11 server die?" "the X server's exit"
