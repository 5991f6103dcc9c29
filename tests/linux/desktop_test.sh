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

# The scratch folders first, so that the services the bus starts use them too.
if [ -z "${ZUMIRAS_DESKTOP_WORK:-}" ]; then
  work=$(mktemp -d)
  # Services the bus started (xfconfd, KDE's) may outlive it and still write
  # into the scratch folders: they carry its environment, and are ended first.
  bus_services() {
    local environ
    for environ in /proc/[0-9]*/environ; do
      if grep -qzx "ZUMIRAS_DESKTOP_WORK=$work" "$environ" 2>/dev/null; then
        environ=${environ#/proc/}
        echo "${environ%/environ}"
      fi
    done
  }
  end_bus_services() {
    local services
    for _ in $(seq 50); do
      services=$(bus_services)
      [ -n "$services" ] || return 0
      # shellcheck disable=SC2086
      kill $services 2>/dev/null || true
      sleep 0.1
    done
  }
  trap 'end_bus_services; rm -rf -- "$work"' EXIT
  trap 'exit 1' INT TERM
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # What the bus starts writes to a file of its own: some of KDE's services
  # outlive the test for a while, and would hold its output open.
  status=0
  ZUMIRAS_DESKTOP_WORK=$work dbus-run-session -- "$0" "$@" 3>&1 >"$work/bus.log" 2>&1 ||
    status=$?
  exit "$status"
fi
exec >&3 2>&3 3>&-
work=$ZUMIRAS_DESKTOP_WORK
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $desktop ($SECONDS s): $*"
  tail -n 20 "$work/wm.log" 2>/dev/null || true
  exit 1
}

wait_until() {  # seconds, check...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# --- The desktop's window manager, or its compositor with its X server.
wayland=
case $desktop in
  xfce) wm=(xfwm4 --compositor=off) ;;
  cinnamon) wm=(muffin --replace) ;;
  mate) wm=(marco --replace) ;;
  kde-x11) wm=(kwin_x11) ;;
  gnome)
    wayland=wayland-zumiras
    unset DISPLAY
    wm=(mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display="$wayland")
    ;;
  kde-wayland)
    wayland=wayland-zumiras
    unset DISPLAY
    # Debian's binary carries a file capability that a container may refuse to
    # execute; a plain copy runs the same. KWin tells its X server only to the
    # programs it starts: this one writes down their environment.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    printf '#!/bin/sh\nenv >"%s/session.env"\nexec sleep infinity\n' "$work" >"$work/session"
    chmod +x "$work/session"
    wm=("$work/kwin_wayland" --virtual --xwayland --width 1280 --height 800 --socket "$wayland"
      --exit-with-session "$work/session")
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
  wait_until 30 grep -q '^DISPLAY=' "$work/session.env" || fail "KWin started no X server"
  DISPLAY=$(sed -n 's/^DISPLAY=//p' "$work/session.env")
  export DISPLAY WAYLAND_DISPLAY=$wayland
  unset XAUTHORITY
fi

# Running: the check window it names on the root names itself.
wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}
wait_until 30 wm_running || fail "the window manager did not start"
wm_name=$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')" \
  _NET_WM_NAME | sed -n 's/.*= "\(.*\)"/\1/p')
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2}
  END {print w, h}')
area_x=0 area_y=0 area_width=$screen_width area_height=$screen_height
if xprop -root _NET_WORKAREA 2>/dev/null | grep -q =; then
  read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA |
    sed 's/^[^=]*= //; s/,/ /g')
fi
echo "ok: $desktop: $wm_name runs; free area ${area_width}x${area_height} at $area_x,$area_y"

# --- Where windows are.
geometry_of() {  # "x y width height" of a window on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# shellcheck source=top_level_of.sh
source "$(dirname "$0")/top_level_of.sh"

# The frame around a window, "x y width height": the window manager's word
# for it (_NET_FRAME_EXTENTS), else its window holding this one; and the
# title bar's height, from the window's own top.
frame_of() {
  local x y w h left right top bottom
  read -r x y w h < <(geometry_of "$1")
  if read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^[^=]*= //p' | tr -d ,) && [ -n "$bottom" ]; then
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) "$top"
  else
    local fx fy fw fh
    read -r fx fy fw fh < <(geometry_of "$(top_level_of "$1")")
    echo "$fx" "$fy" "$fw" "$fh" $((y - fy))
  fi
}

window_of() {  # the first visible window named $1
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || return 1
  printf '0x%x' "$id"
}

# A window of an ordinary program beside it, that may be maximised: what the
# desktop does with a request, shown on a window that honours it.
xmessage -geometry 300x80+40+40 -name reference -title reference "reference" &
pids+=($!)
reference=$(window_of '^reference$') || fail "xmessage did not appear"

env -u QT_QPA_PLATFORM LC_ALL=es_UY.UTF-8 "$program" 2>"$work/stderr" &
pid=$!
pids+=("$pid")
window=$(window_of '^Zumiras$') || fail "no window named Zumiras appeared"

# Twice the distance of the frame's centre from the free area's, to stay whole.
frame_centred() {
  read -r frame_x frame_y frame_width frame_height title < <(frame_of "$window")
  off_x=$((2 * frame_x + frame_width - 2 * area_x - area_width))
  off_y=$((2 * frame_y + frame_height - 2 * area_y - area_height))
  [ "$title" -gt 0 ] && [ "${off_x#-}" -le 4 ] && [ "${off_y#-}" -le 4 ]
}
half() { LC_ALL=C awk -v twice="$1" 'BEGIN {print twice / 2}'; }
wait_until 20 frame_centred ||
  fail "frame ${frame_width}x${frame_height} at $frame_x,$frame_y: its centre is" \
    "$(half "$off_x"),$(half "$off_y") px from the free area's centre"
read -r client_x client_y client_width client_height < <(geometry_of "$window")
placed="$client_x $client_y $client_width $client_height"
echo "ok: framed ${frame_width}x${frame_height} at $frame_x,$frame_y (title bar $title px) around" \
  "${client_width}x${client_height} at $client_x,$client_y; centred to" \
  "$(half "$off_x"),$(half "$off_y") px"
[ "$client_width"x"$client_height" = 337x155 ] || fail "the window is ${client_width}x${client_height}"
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
wmctrl -i -c "$window"
timeout 20 tail --pid="$pid" -f /dev/null || fail "still running 20 s after wmctrl -c"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "wmctrl -c: exit status $status: $(cat "$work/stderr")"
echo "ok: wmctrl -c ended the program with status 0"
