# Sourced by the tests of the program under X window managers and desktops:
# waiting, where windows and their frames are, the monitors and their free
# areas, whether a frame is centred on one, and each desktop's window manager.

# Says what failed, with the window manager's last words when it has a log
# ($wm_log), and ends the test.
fail() {
  echo "FAIL: ${test_name:+$test_name }($SECONDS s): $*"
  if [ -n "${wm_log:-}" ] && [ -s "$wm_log" ]; then tail -n 20 "$wm_log"; fi
  exit 1
}

# Runs a check until it holds, for at most SECONDS: generous, for busy machines.
wait_until() {  # seconds, check...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# "x y width height" of a window on the screen; nothing once it is gone.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2}
    END {if (w) print x, y, w, h}'
}

# The child of the root that holds a window: the window manager's frame, or the
# window itself where it is not reparented.
top_level_of() {
  local child=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -children -id "$child" | awk '/Parent window id:/ {print $4}') &&
    [ "$((parent))" -ne "$((root))" ]; do
    child=$parent
  done
  echo "$child"
}

# The frame the window manager says it put around the client area
# "x y width height" of window $1 (_NET_FRAME_EXTENTS), "x y width height
# title", the title bar's height from the window's top; nothing when it says
# none.
frame_from_extents() {
  local left right top bottom
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^[^=]*= //p' | tr -d ,) && [ -n "$bottom" ] || return 0
  echo $(($2 - left)) $(($3 - top)) $(($4 + left + right)) $(($5 + top + bottom)) "$top"
}

# The frame around a window, "x y width height title": the window manager's
# word for it, else its window holding this one.
frame_of() {
  local place extents
  place=$(geometry_of "$1")
  [ -n "$place" ] || return 0
  # shellcheck disable=SC2086
  extents=$(frame_from_extents "$1" $place)
  if [ -n "$extents" ]; then
    echo "$extents"
  else
    local x y fx fy fw fh
    read -r x y _ _ <<<"$place"
    read -r fx fy fw fh < <(geometry_of "$(top_level_of "$1")")
    echo "$fx" "$fy" "$fw" "$fh" $((y - fy))
  fi
}

half() { LC_ALL=C awk -v twice="$1" 'BEGIN {print twice / 2}'; }

# Twice the distance of the centre of rectangle "x y w h" from the centre of
# area "x y w h", "dx dy": whole numbers.
twice_off_centre() {
  local x y w h ax ay aw ah
  read -r x y w h _ <<<"$1"
  read -r ax ay aw ah <<<"$2"
  echo $((2 * x + w - 2 * ax - aw)) $((2 * y + h - 2 * ay - ah))
}

# Whether rectangle $1 is centred on area $2 within 2 px, and wholly inside it.
centred_on() {
  local dx dy x y w h ax ay aw ah
  read -r dx dy < <(twice_off_centre "$1" "$2")
  read -r x y w h _ <<<"$1"
  read -r ax ay aw ah <<<"$2"
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] &&
    [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ]
}

# How far rectangle $1's centre is from area $2's, in words.
off_centre_words() {
  local dx dy
  read -r dx dy < <(twice_off_centre "$1" "$2")
  echo "its centre $(half "$dx"),$(half "$dy") px from the centre of $2"
}

# The X screen's monitors, one a line: "name x y width height", the primary's
# name starting with *.
monitors() {
  xrandr --listmonitors | awk 'NR > 1 {
    name = $2; sub(/^\+/, "", name)
    split($3, g, /[\/x+]/)
    print name, g[5], g[6], g[1], g[3]}'
}

# The free area of a monitor "x y width height": the monitor, less what the
# desktop's panels keep (_NET_WORKAREA, where the window manager sets it).
free_area_of() {
  local x y w h wx=-100000 wy=-100000 ww=200000 wh=200000
  read -r x y w h <<<"$1"
  if xprop -root _NET_WORKAREA 2>/dev/null | grep -q =; then
    read -r wx wy ww wh _ < <(xprop -root _NET_WORKAREA | sed 's/^[^=]*= //; s/,/ /g')
  fi
  local left=$((x > wx ? x : wx)) top=$((y > wy ? y : wy))
  local right=$((x + w < wx + ww ? x + w : wx + ww)) bottom=$((y + h < wy + wh ? y + h : wy + wh))
  echo "$left" "$top" $((right - left)) $((bottom - top))
}

# The window manager of an X11 desktop, as the command that starts it: sets wm.
x11_window_manager() {
  case $1 in
    openbox) wm=(openbox --sm-disable) ;;
    xfce) wm=(xfwm4 --compositor=off) ;;
    cinnamon) wm=(muffin --replace) ;;
    mate) wm=(marco --replace) ;;
    kde-x11) wm=(kwin_x11) ;;
    *) return 1 ;;
  esac
}

# KDE Plasma's compositor on Wayland, headless, with its X server: sets wm to
# the command that starts it with OUTPUTS outputs of WIDTHxHEIGHT, side by
# side, the Wayland socket WAYLAND. Debian's binary carries a file capability
# that a container may refuse to execute; a plain copy in $work runs the same.
# KWin tells its X server only to the programs it starts: this one writes down
# their environment, which kwin_x_display reads.
kwin_wayland_session() {  # width height outputs wayland
  cp /usr/bin/kwin_wayland "$work/kwin_wayland"
  printf '#!/bin/sh\nenv >"%s/session.env"\nexec sleep infinity\n' "$work" >"$work/session"
  chmod +x "$work/session"
  wm=("$work/kwin_wayland" --virtual --xwayland --width "$1" --height "$2" --output-count "$3"
    --socket "$4" --exit-with-session "$work/session")
}

# Once KWin has started its X server: DISPLAY and WAYLAND_DISPLAY set to it.
use_kwin_x_server() {  # wayland
  wait_until 30 grep -q '^DISPLAY=' "$work/session.env" || fail "KWin started no X server"
  DISPLAY=$(sed -n 's/^DISPLAY=//p' "$work/session.env")
  export DISPLAY WAYLAND_DISPLAY=$1
  unset XAUTHORITY
}

# Running: the check window it names on the root names itself.
window_manager_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

window_manager_name() {
  xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')" \
    _NET_WM_NAME | sed -n 's/.*= "\(.*\)"/\1/p'
}

# The first visible window named $1 (a regular expression), in hexadecimal.
window_named() {
  local id
  id=$("$(dirname "${BASH_SOURCE[0]}")/../wait-for-window" 30 "$1") || return 1
  printf '0x%x' "$id"
}

# Ends what the test started ($pids), the last first.
end_started() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# Runs the test script "$@" under a session bus of its own, with private HOME
# and XDG folders: Debian's settings, none of the user's. The script runs again
# with ZUMIRAS_DESKTOP_WORK naming its scratch folder; called again from there,
# this sets work, wm_log (where the test sends its window manager's output) and
# pids (what it starts, ended with it) and returns. Services the bus started
# (xfconfd, KDE's) may outlive it and still write into the scratch folders: they
# carry its environment, and are ended before the folders are removed.
in_private_session() {
  if [ -n "${ZUMIRAS_DESKTOP_WORK:-}" ]; then
    exec >&3 2>&3 3>&-
    work=$ZUMIRAS_DESKTOP_WORK
    wm_log=$work/wm.log
    pids=()
    trap end_started EXIT
    trap 'exit 1' INT TERM
    return 0
  fi
  work=$(mktemp -d)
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
  local status=0
  ZUMIRAS_DESKTOP_WORK=$work dbus-run-session -- "$@" 3>&1 >"$work/bus.log" 2>&1 || status=$?
  exit "$status"
}

# Watches the root window's children into file $1, for first_shown_place: the
# place of each window is known from its creation on. Sets xev_pid once xev
# reports events.
watch_root() {
  stdbuf -oL xev -root -event substructure -event property >"$1" 2>&1 &
  xev_pid=$!
  xev_reports() {
    xprop -root -f _ZUMIRAS_TEST_SYNC 8s -set _ZUMIRAS_TEST_SYNC "$SECONDS"
    grep -q PropertyNotify "$1"
  }
  wait_until 30 xev_reports "$1" || fail "xev did not start"
  xprop -root -remove _ZUMIRAS_TEST_SYNC
}

# Starts the program ($program) as a desktop's menu does, the root watched
# into $work/xev from before (watch_root): sets pid and window.
start_watched_program() {
  watch_root "$work/xev"
  pids+=("$xev_pid")
  env -u QT_QPA_PLATFORM LC_ALL=es_UY.UTF-8 "$program" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  window=$(window_named '^Zumiras$') || fail "no window named Zumiras appeared"
}

# Closes the window as the window manager does (wmctrl -c): the program must
# end with status 0.
close_by_window_manager() {
  wmctrl -i -c "$window"
  timeout 20 tail --pid="$pid" -f /dev/null || fail "still running 20 s after wmctrl -c"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "wmctrl -c: exit status $status: $(cat "$work/stderr")"
}

# Where window $2 (a frame) first showed at its full size, "x,y", from what
# watch_root wrote into $1: the place it had when it was first mapped with its
# present size. A window manager may map a frame small (KWin 1x1, muffin the
# client's size) and size and place it in the same breath.
first_shown_place() {
  local width height
  read -r _ _ width height < <(geometry_of "$2")
  awk -v window="$2" -v full="$width" -v full_height="$height" '
    /^[A-Za-z]+ event,/ {type = $1; next}
    type != "" && $0 ~ ("window " window ",") {
      if (match($0, /\(-?[0-9]+,-?[0-9]+\)/)) at = substr($0, RSTART + 1, RLENGTH - 2)
      if (match($0, /width [0-9]+/)) width = substr($0, RSTART + 6, RLENGTH - 6) + 0
      if (match($0, /height [0-9]+/)) height = substr($0, RSTART + 7, RLENGTH - 7) + 0
      if (type == "MapNotify") mapped = 1
      if (type == "UnmapNotify") mapped = 0
      if (mapped && width == full && height == full_height && first == "") first = at
    }
    {type = ""}
    END {print first}' "$1"
}
