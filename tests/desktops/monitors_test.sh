#!/usr/bin/env bash
# The real program under an X11 desktop's window manager, on screens of two
# monitors laid out as users have them:
#   monitors_test.sh DESKTOP PROGRAM [outputs|split] [SCREENSHOT]
# outputs: each monitor an output of its own, as a real monitor is
# (tests/desktops/with-two-monitors); split: one output cut into two monitors
# with `xrandr --setmonitor` (an Xvfb screen of 3200x1880, the root wider than
# the monitors), as some users of wide monitors do. The window manager starts
# as a session starts it, seconds before the program; the monitors are then
# laid out, as a person does in the desktop's display settings, and the layout
# changed between runs, within one session. For each layout, with the pointer
# on the monitor named there, the framed window opens wholly on that monitor,
# centred on its free area within 2 px, is first shown where it stays, and its
# WM_NORMAL_HINTS say what the placement meant the window manager to read.
# Last, the monitor that holds the window is turned off: the window ends up
# wholly on the one left; moved by a person, it stays where it is when the
# monitor comes back. kde-wayland is KWin's headless Wayland compositor
# with two outputs, the program on its XWayland, where no X client moves the
# compositor's pointer: the window opens wholly on one output, centred on it.
set -euo pipefail
desktop=$1
program=$2
kind=${3:-outputs}
screenshot=${4:-}

here=$(dirname "$0")
# shellcheck source=window_manager.sh
source "$here/window_manager.sh"
in_private_session "$0" "$@"
test_name="$desktop on two monitors ($kind)"

# The layouts: two monitors "WIDTHxHEIGHT+X+Y", the primary marked *, and
# where the pointer is, "@X,Y".
layouts=(
  "1280x800+0+0 *1280x800+1280+0 @1900,400"
  "*1920x1080+0+0 1280x1024+1920+0 @2560,500"
  "1280x1024+0+0 *1920x1080+1280+0 @2240,540"
  "1280x800+0+0 *1920x1080+0+800 @960,1340"
  "*1280x800+0+0 1280x800+1280+0 @640,400"
  "1920x1080+0+0 *1280x1024+1920+0 @480,270"
)
# The monitor turned off holds the window: the second, not primary.
turned_off_layout="*1280x800+0+0 1280x800+1280+0 @1900,400"
# muffin lays the outputs out itself as it starts (each output's preferred
# mode, side by side) and, once a layout is set behind its back, maps no new
# window: it is tried on the monitors as it laid them out, the pointer on the
# one that is not primary, then on the primary.
own_layout=
[ "$desktop$kind" != cinnamonoutputs ] || own_layout=yes

# A monitor of a layout, "WIDTHxHEIGHT+X+Y" with * before the primary, as
# "x y width height".
rect_of() {
  local spec=${1#\*}
  echo "${spec#*x}" | awk -F'[x+]' -v w="${spec%%x*}" '{print $2, $3, w, $1}'
}

lay_out() {
  local right=0 bottom=0 spec i=0 x y w h args=()
  for spec in "$@"; do
    read -r x y w h < <(rect_of "$spec")
    right=$((x + w > right ? x + w : right))
    bottom=$((y + h > bottom ? y + h : bottom))
    if [ "$kind" = outputs ]; then
      args+=(--output "DUMMY$i" --mode "${w}x${h}_60" --pos "${x}x${y}")
      [ "${spec:0:1}" != '*' ] || args+=(--primary)
    else
      local name="part$i"
      [ "${spec:0:1}" != '*' ] || name="*$name"
      args+=("$name" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y")
    fi
    i=$((i + 1))
  done
  if [ "$kind" = outputs ]; then
    xrandr --fb "${right}x$bottom" "${args[@]}"
  else
    local old
    for old in $(xrandr --listmonitors | awk 'NR > 1 {sub(/^[+*]*/, "", $2); print $2}'); do
      xrandr --delmonitor "$old" 2>/dev/null || true
    done
    xrandr --setmonitor "${args[0]}" "${args[1]}" screen
    xrandr --setmonitor "${args[2]}" "${args[3]}" none
  fi
}

# With real outputs the first layout is there before the window manager
# starts, as a user's monitors are when the session starts; the others are
# set during it. Monitors set with --setmonitor come once it runs: GDK leaves
# out a monitor of no output, so xfwm4 and muffin, finding one as they start,
# keep every window out of it.
if [ "$kind" = outputs ] && [ "$desktop" != kde-wayland ] && [ -z "$own_layout" ]; then
  read -r -a first_layout <<<"${layouts[0]}"
  lay_out "${first_layout[0]}" "${first_layout[1]}"
fi

# --- The desktop's window manager, started as its session starts it.
pointer=yes
if [ "$desktop" = kde-wayland ]; then
  unset DISPLAY
  kwin_wayland_session 1280 800 2 wayland-zumiras
  pointer=
elif ! x11_window_manager "$desktop"; then
  echo "monitors_test.sh: not a desktop tried on two monitors: $desktop" >&2
  exit 2
fi
"${wm[@]}" </dev/null >"$wm_log" 2>&1 &
pids+=($!)
[ -n "$pointer" ] || use_kwin_x_server wayland-zumiras
wait_until 30 window_manager_running || fail "the window manager did not start"
echo "ok: $(window_manager_name) runs"

# The monitor that holds a rectangle "x y w h" wholly: "name x y w h".
monitor_holding() {
  local x y w h
  read -r x y w h _ <<<"$1"
  monitors | while read -r name mx my mw mh; do
    if [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
      [ $((y + h)) -le $((my + mh)) ]; then
      echo "$name $mx $my $mw $mh"
    fi
  done
}

# The monitors of a layout's specs, and those of the screen now, as
# "* x y width height" for the primary, "- x y width height" for the other.
monitors_of_layout() {
  local spec
  for spec in "$@"; do
    read -r x y w h < <(rect_of "$spec")
    echo "$([ "${spec:0:1}" = '*' ] && echo '*' || echo -) $x $y $w $h"
  done | sort
}
monitors_now() { monitors | awk '{print (substr($1, 1, 1) == "*" ? "*" : "-"), $2, $3, $4, $5}' | sort; }
layout_in_place() { [ "$(monitors_of_layout "$@")" = "$(monitors_now)" ]; }
one_monitor_left() { [ "$(monitors | wc -l)" -eq 1 ]; }

# Lays out the two monitors of "$@" (specs as in layouts).

# Waits until a window's frame has not moved for 1.5 s; sets frame.
frame_settled() {  # window
  local last="" since=$SECONDS now
  still_frame() {
    now=$(frame_of "$1")
    if [ "$now" != "$last" ]; then
      last=$now
      since=$(date +%s%N)
      return 1
    fi
    [ -n "$now" ] && [ $(($(date +%s%N) - since)) -ge 1500000000 ]
  }
  wait_until 30 still_frame "$1" || fail "the frame of $1 did not keep still for 1.5 s: $now"
  frame=$now
}

# What the placement relies on, read back once the window is shown: under
# KWin, centre gravity, the window's asked place centred where the frame is;
# under the others, the frame's corner with north-west gravity, where the frame
# is. Says what is amiss, and fails, when they say otherwise.
check_hints() {  # frame
  local hints x y w h fx fy fw fh ax ay
  hints=$(xprop -id "$window" WM_NORMAL_HINTS | tr -s '\t\n' '  ')
  read -r fx fy fw fh _ <<<"$1"
  if [ "$desktop" = kde-x11 ]; then
    read -r _ _ w h < <(geometry_of "$window")
    read -r ax ay < <(sed -n 's/.*specified location: \(-*[0-9]*\), \(-*[0-9]*\) .*/\1 \2/p' <<<"$hints")
    if ! grep -q 'window gravity: Center' <<<"$hints" || [ -z "$ay" ] ||
      ! centred_on "$ax $ay $w $h" "$fx $fy $fw $fh"; then
      echo "WM_NORMAL_HINTS do not ask with centre gravity for a place centred on the frame: $hints"
      return 1
    fi
  elif ! grep -q 'window gravity: NorthWest' <<<"$hints" ||
    ! grep -q "specified location: $fx, $fy " <<<"$hints"; then
    echo "WM_NORMAL_HINTS do not ask for the frame's corner at $fx, $fy with north-west gravity: $hints"
    return 1
  fi
}

# Lays out the monitors of layout $1, puts the pointer where it says, starts
# the program and waits for its frame to keep still: sets name x y w h (the
# pointer's monitor), frame, area.
open_on_layout() {
  local -a specs
  read -r -a specs <<<"$1"
  local at=${specs[2]#@}
  if [ "${specs[0]}" != own ]; then
    lay_out "${specs[0]}" "${specs[1]}"
    wait_until 20 layout_in_place "${specs[0]}" "${specs[1]}" ||
      fail "monitors $(monitors_now | tr '\n' ';') are not those of layout $1"
    # The window manager takes in the new monitors, and may move the windows it
    # has for a while (KWin on a busy machine, after half a second); none of
    # them says when it is done (xfwm4's _NET_DESKTOP_GEOMETRY stays a
    # monitor's size).
    sleep 2
  fi
  xdotool mousemove "${at%,*}" "${at#*,}"
  read -r name x y w h < <(monitors | while read -r n mx my mw mh; do
    if [ "${at%,*}" -ge "$mx" ] && [ "${at%,*}" -lt $((mx + mw)) ] &&
      [ "${at#*,}" -ge "$my" ] && [ "${at#*,}" -lt $((my + mh)) ]; then
      echo "$n $mx $my $mw $mh"
    fi
  done)
  start_watched_program
  frame_settled "$window"
  area=$(free_area_of "$x $y $w $h")
}

if [ -z "$pointer" ]; then
  start_watched_program
  frame_settled "$window"
  read -r name x y w h < <(monitor_holding "$frame") || fail "frame $frame is on no one output"
  area=$(free_area_of "$x $y $w $h")
  centred_on "$frame" "$area" || fail "frame $frame: $(off_centre_words "$frame" "$area")"
  echo "ok: framed at $frame (x y width height title), wholly on $name, $(off_centre_words "$frame" "$area")"
  close_by_window_manager
  exit 0
fi

if [ -n "$own_layout" ]; then
  sleep 3 # muffin's own layout, set as it starts
  layouts=()
  while read -r _ mx my mw mh; do
    layouts+=("own own @$((mx + mw / 2)),$((my + mh / 2))")
  done < <(monitors | sort -r)
  [ "${#layouts[@]}" -eq 2 ] || fail "not two monitors: $(monitors | tr '\n' ';')"
fi

# Every layout is tried, and each one's faults told, before the test fails.
faults=()
fault() {
  echo "FAULT: $*"
  faults+=("$*")
}
for layout in "${layouts[@]}"; do
  open_on_layout "$layout"
  shown_at=$(first_shown_place "$work/xev" "$(top_level_of "$window")")
  kill "$xev_pid"
  wait "$xev_pid" 2>/dev/null || true
  top=$(geometry_of "$(top_level_of "$window")" | awk '{print $1 "," $2}')
  hints=$(check_hints "$frame") || true
  if ! centred_on "$frame" "$area"; then
    fault "$layout: pointer on $name: frame $frame (x y width height title): $(off_centre_words "$frame" "$area")"
  elif [ "$shown_at" != "$top" ]; then
    fault "$layout: first shown at $shown_at, then moved to $top"
  elif [ -n "$hints" ]; then
    fault "$layout: $hints"
  else
    echo "ok: $layout: framed at $frame (x y width height title), wholly on $name," \
      "$(off_centre_words "$frame" "$area"); first shown there; hints as meant"
  fi
  if [ -n "$screenshot" ] && [ "$layout" = "${layouts[0]}" ]; then
    import -window root "$screenshot"
  fi
  close_by_window_manager
done

if [ -n "$own_layout" ]; then
  [ "${#faults[@]}" -eq 0 ] || fail "${#faults[@]} of ${#layouts[@]} cases: ${faults[*]}"
  exit 0
fi

# The monitor that holds the window goes, as when a laptop leaves its dock.
open_on_layout "$turned_off_layout"
kill "$xev_pid"
opened=$frame
echo "ok: opened at $frame on $name; turning $name off"
if [ "$kind" = outputs ]; then
  xrandr --output DUMMY1 --off --fb 1280x800
else
  xrandr --delmonitor part1
fi
wait_until 20 one_monitor_left || fail "the monitor was not turned off"
frame_settled "$window"
read -r left_name lx ly lw lh < <(monitors)
if [ -n "$(monitor_holding "$frame")" ]; then
  echo "ok: monitor turned off: frame at $frame, wholly on $left_name"
else
  fault "monitor turned off: frame $frame is not wholly on $left_name ($lx $ly $lw $lh)"
fi

# A window moved by a person and wholly on a monitor stays there when a
# monitor comes back.
xdotool windowmove "$window" 100 100
frame_settled "$window"
moved=$frame
if [ "$kind" = outputs ]; then
  xrandr --fb 2560x800 --output DUMMY1 --mode 1280x800_60 --pos 1280x0
else
  xrandr --setmonitor part1 "1280/338x800/211+1280+0" none
fi
two_monitors() { [ "$(monitors | wc -l)" -eq 2 ]; }
wait_until 20 two_monitors || fail "the monitor did not come back"
sleep 2 # the program looks at the window once the monitors are still
frame_settled "$window"
if [ "$frame" = "$moved" ]; then
  echo "ok: moved to $moved, left there when the monitor came back"
elif [ "$desktop$kind" = kde-x11outputs ] && [ "$frame" = "$opened" ]; then
  # KWin itself puts a window back where it was on an output that returns.
  echo "ok: moved to $moved, put back at $opened by KWin when the monitor came back"
else
  fault "moved to $moved, then, when the monitor came back, to $frame"
fi
close_by_window_manager
[ "${#faults[@]}" -eq 0 ] || fail "${#faults[@]} of $((${#layouts[@]} + 2)) cases: ${faults[*]}"
