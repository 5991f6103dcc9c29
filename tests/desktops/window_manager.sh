# Sourced by every test of the program under a desktop, X11 or Wayland, and by
# the scripts that start a compositor for one: waiting, starting the program
# and seeing it end, where windows and their frames are, on the X server or in
# a screenshot, the monitors and their free areas, whether a frame is centred
# on one, and each desktop's window manager.

# Says what failed, with the window manager's last words when it has a log
# ($wm_log), and ends the test.
fail() {
  echo "FAIL: ${test_name:+$test_name }($SECONDS s): $*"
  if [ -n "${wm_log:-}" ] && [ -s "$wm_log" ]; then tail -n 40 "$wm_log"; fi
  exit 1
}

# Runs a check until it holds, for at most SECONDS: generous, for busy machines.
# The time the check itself takes is not counted against it: a check that takes
# screenshots still gets SECONDS of pauses between its looks.
wait_until() {  # seconds, check...
  local pauses=$(($1 * 10))
  shift
  until "$@"; do
    ((pauses-- > 0)) || return 1
    sleep 0.1
  done
}

# Waits as wait_until does, or ends the test saying what it waited for.
wait_for() {  # what, seconds, check...
  local what=$1 seconds=$2
  shift 2
  wait_until "$seconds" "$@" || fail "$what did not happen within $seconds s"
}

# Runs command "$@" every tenth of a second for TENTHS looks, as a person
# watches a window settle: sets now, what it printed last, and seen, each
# distinct thing it printed, spaces as commas.
watch_looks() {  # tenths, command...
  local looks=$1 look
  shift
  seen=()
  for ((look = 0; look < looks; look++)); do
    now=$("$@")
    [[ " ${seen[*]} " == *" ${now// /,} "* ]] || seen+=("${now// /,}")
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

# Whether rectangle $1 is centred on area $2 within PIXELS (2), and wholly
# inside it.
centred_on() {  # rectangle area [pixels]
  local dx dy x y w h ax ay aw ah within=$((2 * ${3:-2}))
  read -r dx dy < <(twice_off_centre "$1" "$2")
  read -r x y w h _ <<<"$1"
  read -r ax ay aw ah <<<"$2"
  [ "${dx#-}" -le "$within" ] && [ "${dy#-}" -le "$within" ] &&
    [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ]
}

# How far rectangle $1's centre is from area $2's, in words.
off_centre_words() {
  local dx dy
  read -r dx dy < <(twice_off_centre "$1" "$2")
  echo "its centre $(half "$dx"),$(half "$dy") px from the centre of $2"
}

# Says whether frame $1 is centred on area $2 (centred_on): "ok: centred:"
# and WHAT, the frame in words, when it is; else fails through the command
# named (fail).
check_centred() {  # frame area what [fail command]
  local words
  words="$3, $(off_centre_words "$1" "$2")"
  if centred_on "$1" "$2"; then
    echo "ok: centred: $words"
  else
    "${4:-fail}" "not centred within 2 px: $words"
  fi
}

# Whether the frame around $window is centred on $area (centred_on) with a
# title bar, the frame as "$@" prints it ("x y width height title"; frame_of
# the window unless given; without a title, the title bar is not looked for):
# sets frame_x, frame_y, frame_width, frame_height and title.
frame_centred() {  # [frame command...]
  [ "$#" -gt 0 ] || set -- frame_of "$window"
  title=
  read -r frame_x frame_y frame_width frame_height title < <("$@") &&
    [ "${title:-1}" -gt 0 ] && centred_on "$frame_x $frame_y $frame_width $frame_height" "$area"
}

# Waits at most SECONDS until frame_centred holds, else fails saying where the
# frame is, after WHAT if given.
wait_for_centred_frame() {  # seconds what [frame command...]
  local seconds=$1 what=$2
  shift 2
  wait_until "$seconds" frame_centred "$@" ||
    fail "${what:+$what: }frame ${frame_width}x${frame_height} at $frame_x,$frame_y:" \
      "$(off_centre_words "$frame_x $frame_y $frame_width $frame_height" "$area")"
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

# For a test that needs no session of its own (in_private_session): a scratch
# folder, work, removed on exit, and pids, what it starts, ended before.
scratch_work() {
  work=$(mktemp -d)
  pids=()
  trap 'end_started; rm -rf -- "$work"' EXIT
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

# Starts the program ($program) in the background, in the environment env's
# arguments "$@" make, its stderr into $work/stderr: sets pid, ended with the
# test.
run_program() {  # env arguments...
  env "$@" "$program" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
}

# Runs the program (run_program "$@") on the X server, DISPLAY: sets window,
# once it shows.
start_program() {  # env arguments...
  run_program "$@"
  window=$(window_named '^Zumiras$') || fail "no window named Zumiras appeared: $(cat "$work/stderr")"
}

# Starts the program ($program) as a desktop's menu does, the root watched
# into $work/xev from before (watch_root): sets pid and window.
start_watched_program() {
  watch_root "$work/xev"
  pids+=("$xev_pid")
  start_program -u QT_QPA_PLATFORM LC_ALL=es_UY.UTF-8
}

# Fails unless the program ($pid) ends, with status 0, within 20 s of HOW.
ended_with_status_0() {  # how
  timeout 20 tail --pid="$pid" -f /dev/null || fail "still running 20 s after $1"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status: $(cat "$work/stderr" 2>/dev/null)"
}

# The same, said: "ok: HOW ended the program with status 0".
ends_with_status_0() {  # how
  ended_with_status_0 "$1"
  echo "ok: $1 ended the program with status 0"
}

# Closes the window as the window manager does (wmctrl -c): the program must
# end with status 0.
close_by_window_manager() {
  wmctrl -i -c "$window"
  ended_with_status_0 "wmctrl -c"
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

# The pointer of a compositor nested in an X server (HOST_DISPLAY, as
# tests/linux/with-weston runs Weston), moved and clicked there by xdotool.
pointer() { DISPLAY=$HOST_DISPLAY xdotool "$@"; }

# --- The program's window in screenshots of a whole Wayland output, where no X
# server can say where it is.

# The client area is the one black rectangle of 337x155 pixels on the screen:
# prints its top-left corner "x y", or nothing.
client_area_in() {
  convert "$1" -fill white +opaque black \
    -define connected-components:verbose=true -define connected-components:area-threshold=10000 \
    -connected-components 8 null: 2>/dev/null |
    sed -n 's/^ *[0-9]*: 337x155+\([0-9]*\)+\([0-9]*\) .*srgb(0,0,0)$/\1 \2/p' | head -n 1
}

# Waits until the window shows in the screenshots `take_screenshot FILE` makes,
# away from `not_at` ("x y") if given, for at most `seconds` (30); sets
# client_x and client_y.
wait_for_client_area() {
  local screenshot=$1 not_at=${2:-} seconds=${3:-30}
  client_area_shows() {
    local found
    take_screenshot "$screenshot"
    found=$(client_area_in "$screenshot")
    [ -n "$found" ] && [ "$found" != "$not_at" ] && read -r client_x client_y <<<"$found"
  }
  wait_until "$seconds" client_area_shows
}

# The number of distinct colours in a rectangle of a screenshot.
colours_in() {  # file width height x y
  convert "$1" -crop "$2x$3+$4+$5" +repage -format '%k' info:
}

colour_at() {  # file x y
  convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

# The program's own title bar, above the client area: 18 pixels of one title
# colour from its caption to its close box, the box 16x14 pixels at its right.
# Prints why it is not there, or nothing.
title_bar_problem() {
  local file=$1 bar_y=$((client_y - 18))
  local plain colour
  plain=$(colours_in "$file" 180 18 $((client_x + 120)) "$bar_y")
  colour=$(colour_at "$file" $((client_x + 200)) $((client_y - 9)))
  if [ "$plain" != 1 ]; then
    echo "the title bar between caption and close box holds $plain colours, not 1"
  elif [ "$colour" != 'srgb(0,0,128)' ] && [ "$colour" != 'srgb(128,128,128)' ]; then
    echo "the title bar is $colour, not the active or inactive title colour"
  elif [ "$(colours_in "$file" 16 14 $((client_x + 319)) $((client_y - 16)))" -lt 3 ]; then
    echo "no close box at the title bar's right end"
  fi
}

# Waits, as wait_for_client_area does, until the window shows with its title
# bar whole, at the same place in two screenshots in a row: one may catch a
# frame half drawn, the pointer over the bar or the window still moving. Sets
# problem to what was wrong last.
wait_for_title_bar() {
  local screenshot=$1 not_at=${2:-} deadline=$((SECONDS + ${3:-30})) last=
  problem=
  while [ "$SECONDS" -lt "$deadline" ]; do
    if wait_for_client_area "$screenshot" "$not_at" 1; then
      problem=$(title_bar_problem "$screenshot")
      if [ -z "$problem" ]; then
        [ "$last" = "$client_x $client_y" ] && return 0
        last="$client_x $client_y"
        continue
      fi
    fi
    last=
    sleep 0.1
  done
  return 1
}

# Where the close box's centre is on the screen.
close_box_x() { echo $((client_x + 327)); }
close_box_y() { echo $((client_y - 9)); }
