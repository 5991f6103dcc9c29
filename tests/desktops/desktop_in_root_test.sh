#!/usr/bin/env bash
# The installed program on the desktops that only Debian 13 has: Raspberry Pi
# OS's labwc and KDE Plasma 6's KWin, on Wayland with XWayland and on X11. Each
# desktop's real compositor or window manager runs headless inside the
# desktops' root (tests/package/desktop_root.sh), under a session bus of its
# own, with a runtime folder and an X socket folder of its own (the root's /tmp
# is its own); the program starts from the root on the desktop's X server, as
# the desktop's menu starts it. Checked, each on a fresh start:
#   - the window with the desktop's frame centred on the 1280x800 screen,
#     within 2 px (labwc publishes no frame extents: its frame is found in a
#     screenshot; KWin's from _NET_FRAME_EXTENTS);
#   - a maximise request from the desktop, a fullscreen request, and a double
#     click on the title bar where a pointer can reach it, each leaving the
#     window at 337x155 where it was;
#   - a close by the desktop ending the program with status 0.
# Every check runs, and the test fails if any of them fails.
#   usage: desktop_in_root_test.sh DESKTOP ROOT SCREENSHOT
#   DESKTOP: labwc, kwin6_wayland or kwin6_x11
set -euo pipefail

if [ "${ZUMIRAS_IN_DESKTOP_ROOT:-}" != 1 ]; then
  desktop=$1
  root=$2
  here=$(cd "$(dirname "$0")" && pwd)
  mkdir -p -- "$(dirname "$3")"
  shots=$(cd "$(dirname "$3")" && pwd)
  exec "$here/../../scripts/debian-root" run "$root" --bind "$here/.." --bind "$shots" \
    env ZUMIRAS_IN_DESKTOP_ROOT=1 dbus-run-session -- \
    bash "$here/${0##*/}" "$desktop" "$shots/${3##*/}"
fi

# Inside the root, on a session bus of its own.
# shellcheck source=window_manager.sh
source "$(dirname "$0")/window_manager.sh"
desktop=$1
screenshot=$2
screen_width=1280
screen_height=800
export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
mkdir -m 1777 /tmp/.X11-unix
# start_program runs the installed program, its stderr into $work; fail
# shows the end of the desktop's log.
work=/tmp/zumiras-test
mkdir "$work"
program=zumiras
pids=()
wm_log=/tmp/desktop.log
failures=()

# A check that fails here fails the test at its end, once every check has run.
failed_check() {
  echo "FAIL: $*"
  failures+=("$*")
}
pass() { echo "ok: $*"; }

# The program, the compositor or window manager, and the X server the test
# started itself: ended with the test, so that nothing keeps the root in use.
pid=
session_pid=
xvfb_pid=
cleanup() {
  local started=()
  for process in "$pid" "$session_pid" "$xvfb_pid"; do
    if [ -n "$process" ]; then started+=("$process"); fi
  done
  [ "${#started[@]}" -gt 0 ] || return 0
  kill "${started[@]}" 2>/dev/null || true
  (
    sleep 10
    kill -9 "${started[@]}" 2>/dev/null
  ) &
  local watchdog=$!
  wait "${started[@]}" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
}
trap cleanup EXIT

# The X server's display as the desktop tells it: to the command it starts
# (labwc's -s, kwin_wayland's applications) or through Xvfb's -displayfd, into
# /tmp/display. Tests side by side share the X servers' abstract sockets, so
# a socket in this root's own X socket folder may name a display that another
# test's server holds.
await_x_display() {
  wait_until 30 x_display_answers ||
    fail "no X server of the desktop's answered in 30 s (display '$(cat /tmp/display 2>/dev/null)')"
}
x_display_answers() {
  [ -s /tmp/display ] || return 1
  DISPLAY=$(cat /tmp/display)
  [[ $DISPLAY == :* ]] || DISPLAY=:$DISPLAY
  xwininfo -root -display "$DISPLAY" >/dev/null 2>&1 && export DISPLAY
}
tell_display='echo "$DISPLAY" >/tmp/display.new && mv /tmp/display.new /tmp/display'

# The window manager has taken the X server: it names itself on the root window
# and says what it supports.
await_window_manager() {
  wait_until 30 window_manager_named_with_states ||
    fail "no window manager took the X server $DISPLAY in 30 s"
}
window_manager_named_with_states() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_STATE
}

await_screen_size() {
  screen_size_set() { xwininfo -root | grep -q "geometry ${screen_width}x${screen_height}+"; }
  wait_until 10 screen_size_set ||
    fail "the X screen is not ${screen_width}x$screen_height: $(xwininfo -root | grep geometry)"
}

# Where each desktop's theme puts the close box: its middle, this many pixels
# from the frame's right edge.
title_bar_out_of_reach=
case $desktop in
  labwc)
    close_box_from_right=15
    # Raspberry Pi OS's desktop, with the settings Debian's labwc comes with.
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
      labwc --startup "sh -c '$tell_display'" >"$wm_log" 2>&1 &
    session_pid=$!
    wait_for "labwc's Wayland socket" 30 test -S "$XDG_RUNTIME_DIR/wayland-0"
    export WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=labwc:wlroots
    await_x_display
    wlr-randr --output HEADLESS-1 --custom-mode "${screen_width}x$screen_height" ||
      fail "labwc's output could not be set to ${screen_width}x$screen_height"
    await_screen_size
    ;;
  kwin6_wayland)
    close_box_from_right=20
    title_bar_out_of_reach="xdotool's clicks reach the X clients of KWin's XWayland, not the \
title bar KWin draws on the Wayland side"
    # The installed kwin_wayland carries a file capability (cap_sys_nice) that
    # a container may refuse to execute; a plain copy runs the same.
    cp /usr/bin/kwin_wayland /tmp/kwin_wayland
    /tmp/kwin_wayland --virtual --xwayland --no-lockscreen --no-global-shortcuts \
      --width "$screen_width" --height "$screen_height" --socket zumiras-kwin \
      "sh -c '$tell_display'" >"$wm_log" 2>&1 &
    session_pid=$!
    export WAYLAND_DISPLAY=zumiras-kwin XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
    await_x_display
    await_window_manager
    ;;
  kwin6_x11)
    close_box_from_right=20
    Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset \
      3>/tmp/display </dev/null >/tmp/xvfb.log 2>&1 &
    xvfb_pid=$!
    await_x_display
    export XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=KDE
    kwin_x11 >"$wm_log" 2>&1 &
    session_pid=$!
    await_window_manager
    ;;
  *)
    echo "usage: desktop_in_root_test.sh labwc|kwin6_wayland|kwin6_x11 ROOT SCREENSHOT" >&2
    exit 2
    ;;
esac
echo "ok: $desktop runs on a ${screen_width}x$screen_height screen, its X server $DISPLAY"

# The client area's place and size on the screen: "x y width height", or
# nothing once the window is gone.
client_geometry() { geometry_of "$window"; }

window_state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | sed 's/.*= *//'; }

take_screenshot() {
  case $desktop in
    labwc | kwin6_wayland) grim "$1" ;;
    kwin6_x11) import -window root "$1" ;;
  esac
}

# The frame around the client area "x y width height" as "x y width height":
# the smallest patch of non-black pixels that encloses the client area, on a
# screen whose background, like the window's, is black.
frame_in_screenshot() {
  convert "$1" -fill white +opaque black -define connected-components:verbose=true \
    -connected-components 8 null: 2>/dev/null |
    awk -v cx="$2" -v cy="$3" -v cw="$4" -v ch="$5" '
      /srgb\(255,255,255\)/ {
        split($2, box, /[x+]/)
        w = box[1]; h = box[2]; x = box[3]; y = box[4]
        if (x <= cx && y <= cy && x + w >= cx + cw && y + h >= cy + ch && w * h > cw * ch &&
            (best == "" || w * h < best)) { best = w * h; found = x " " y " " w " " h }
      }
      END {print found}'
}

# The framed window around the client area "x y width height", or nothing
# while the desktop has not framed it.
desktop_frame_of() {
  case $desktop in
    labwc)
      take_screenshot /tmp/frame.png
      frame_in_screenshot /tmp/frame.png "$@"
      ;;
    kwin6_*) frame_from_extents "$window" "$@" | cut -d' ' -f1-4 ;;
  esac
}

# The pointer away from the window, so that it stands in no screenshot's frame.
park_pointer() {
  case $desktop in
    labwc) wlrctl pointer move 4000 4000 ;;
    kwin6_*) xdotool mousemove $((screen_width - 1)) $((screen_height - 1)) ;;
  esac
}

# Starts the program and waits until its window is framed and has come to rest:
# the same place, frame included, in five looks in a row. Sets pid, window,
# place (the client area's "x y width height"), frame, and margins, the frame's
# "left top right bottom".
start_program_at_rest() {
  start_program
  look='' same=0
  wait_until 20 framed_at_rest ||
    fail "the window was not framed, or did not come to rest, in 20 s: $look"
  read -r x y w h <<<"$place"
  read -r fx fy fw fh <<<"$frame"
  margins="$((x - fx)) $((y - fy)) $((fx + fw - x - w)) $((fy + fh - y - h))"
}
# One look: framed, and as at the last look, the fourth time in a row.
framed_at_rest() {
  place=$(client_geometry)
  # shellcheck disable=SC2086
  frame=$([ -z "$place" ] || desktop_frame_of $place)
  if [ -n "$frame" ] && [ "$place / $frame" = "$look" ]; then
    ((++same < 4)) || return 0
  else
    same=0
  fi
  look="$place / $frame"
  return 1
}

# After a request of the desktop's, the window must stand at 337x155 where it
# was, its state neither maximised nor fullscreen, once the request has had a
# moment to take effect; what it showed meanwhile is told.
check_unchanged_after() {
  local what=$1 seen now state
  watch_looks 15 client_geometry
  mapfile -t seen < <(printf '%s\n' "${seen[@]}" | grep -vx "${place// /,}")
  if wait_until 3 back_as_placed; then
    if [ "${#seen[@]}" -eq 0 ]; then
      pass "$what: the window stayed at 337x155 where it was ($place)"
    else
      pass "$what: the window is back at 337x155 where it was ($place), after ${seen[*]}"
    fi
  else
    failed_check "$what: the client area is at ${now:-nothing} (x y width height), not $place; state: ${state:-none}"
  fi
}
back_as_placed() {
  now=$(client_geometry)
  state=$(window_state)
  [ "$now" = "$place" ] && [[ $state != *MAXIMIZED* && $state != *FULLSCREEN* ]]
}

# A request to labwc for the program's window, through wlrctl. wlrctl 0.2 frees
# its list of windows once labwc confirms the end of its listing, yet still
# handles the events that arrive after that, such as the state change its own
# request causes, and may then die of a segmentation fault (status 139). Its
# request was sent by then: it goes out with the one that ends the listing.
# So that death is no failure here; the checks that follow see what the request
# did.
request_to_labwc() {  # maximize, fullscreen or close
  local status=0
  wlrctl toplevel "$1" title:Zumiras || status=$?
  if [ "$status" -eq 139 ]; then
    echo "info: wlrctl toplevel $1 crashed after its request"
  elif [ "$status" -ne 0 ]; then
    return "$status"
  fi
}

# The desktop's own close, as its close box or shortcut does it.
close_by_desktop() {
  case $desktop in
    labwc) request_to_labwc close ;;
    kwin6_*) wmctrl -i -c "$window" ;;
  esac
}

# Once the program has ended after `how`: its exit status must be 0.
check_exit_status() {
  local how=$1 status=0
  wait "$pid" || status=$?
  pid=
  if [ "$status" -eq 0 ]; then
    pass "$how ended the program with status 0"
  else
    failed_check "$how ended the program with status $status: $(cat "$work/stderr")"
  fi
}

# Ends the program through the desktop; it must end with status 0.
check_closed_by_desktop() {
  local what=$1
  close_by_desktop || true
  if ! timeout 15 tail --pid="$pid" -f /dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    failed_check "$what: still running 15 s after the desktop's close"
    return 0
  fi
  check_exit_status "$what: the desktop's close"
}

maximise() {
  case $desktop in
    labwc) request_to_labwc maximize ;;
    kwin6_*) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
  esac
}

fullscreen() {
  case $desktop in
    labwc) request_to_labwc fullscreen ;;
    kwin6_*) wmctrl -i -r "$window" -b add,fullscreen ;;
  esac
}

# A point on the title bar of the frame "x y width height" around the client
# area "x y width height": a third of the way along it, clear of its buttons,
# or on its close box, at its right end.
title_bar_point() {
  read -r fx fy fw _ <<<"$1"
  read -r _ cy _ _ <<<"$2"
  echo $((fx + fw / 3)) $(((fy + cy) / 2))
}
close_box_point() {
  read -r fx fy fw _ <<<"$1"
  read -r _ cy _ _ <<<"$2"
  echo $((fx + fw - close_box_from_right)) $(((fy + cy) / 2))
}

# labwc's virtual pointer moves by offsets: from the top-left corner.
click_at() {  # x y clicks
  case $desktop in
    labwc)
      wlrctl pointer move -4000 -4000 && wlrctl pointer move "$1" "$2" &&
        for _ in $(seq "$3"); do wlrctl pointer click left; done
      ;;
    kwin6_*) xdotool mousemove "$1" "$2" click --repeat "$3" --delay 80 1 ;;
  esac
}

# The close box, clicked: it must end the program with status 0. Clicked once
# the double click has had its effect, wherever the window then is, framed as
# it was at rest (a maximised window may lose its border; the box stays).
check_close_box() {
  local now point
  now=$(client_geometry)
  [ -n "$now" ] || { failed_check "the close box: the window is gone"; return 0; }
  read -r x y w h <<<"$now"
  read -r left top right bottom <<<"$margins"
  point=$(close_box_point "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))" "$now")
  # shellcheck disable=SC2086
  click_at $point 1
  if ! timeout 15 tail --pid="$pid" -f /dev/null; then
    failed_check "the title bar's close box, clicked at $point, did not \
end the program in 15 s: the pointer may not reach the title bar, so the double click proves nothing"
    check_closed_by_desktop "after the close box did nothing"
    return 0
  fi
  check_exit_status "the title bar's close box, clicked,"
}

start_program_at_rest
echo "ok: the program's window $window is framed: client area $place, frame $frame"
check_centred "$frame" "0 0 $screen_width $screen_height" \
  "the framed window ($frame, client area $place)" failed_check
if [ "$desktop" != labwc ]; then
  echo "info: the window manager allows $(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= *//')"
fi
park_pointer
if take_screenshot "$screenshot" 2>/tmp/screenshot.log; then
  echo "ok: screenshot $screenshot"
else
  echo "info: no screenshot of $desktop: $(cat /tmp/screenshot.log)"
fi
maximise
check_unchanged_after "a maximise request from the desktop"
check_closed_by_desktop "after the maximise request"

start_program_at_rest
fullscreen
check_unchanged_after "a fullscreen request from the desktop"
check_closed_by_desktop "after the fullscreen request"

if [ -n "$title_bar_out_of_reach" ]; then
  echo "skip: a double click on the title bar: $title_bar_out_of_reach"
else
  start_program_at_rest
  # shellcheck disable=SC2046
  click_at $(title_bar_point "$frame" "$place") 2
  check_unchanged_after "a double click on the title bar"
  check_close_box
fi

if [ "${#failures[@]}" -gt 0 ]; then
  echo "$desktop: ${#failures[@]} of the checks failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "$desktop: every check passed"
