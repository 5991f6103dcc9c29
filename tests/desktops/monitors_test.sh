#!/usr/bin/env bash
# The real program under an X11 desktop's window manager, on a screen of two
# monitors (tests/desktops/with-two-monitors):
#   monitors_test.sh DESKTOP PROGRAM
# With the pointer on the monitor that is not primary, then on the primary,
# the framed window opens wholly on the pointer's monitor, centred on its free
# area within 2 px, and is first shown where it stays. kde-wayland is KWin's
# headless Wayland compositor with two outputs, the program on its XWayland,
# where no X client moves the compositor's pointer: the window opens wholly on
# one output, centred on it.
set -euo pipefail
desktop=$1
program=$2

here=$(dirname "$0")
# shellcheck source=window_manager.sh
source "$here/window_manager.sh"
in_private_session "$0" "$@"
test_name="$desktop on two monitors"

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
mapfile -t screens < <(monitors)
[ "${#screens[@]}" -eq 2 ] || fail "not two monitors: ${screens[*]}"
echo "ok: $(window_manager_name) runs on monitors: ${screens[*]}"

# The monitor that holds a rectangle "x y w h" wholly: "name x y w h".
monitor_holding() {
  local x y w h
  read -r x y w h _ <<<"$1"
  printf '%s\n' "${screens[@]}" | while read -r name mx my mw mh; do
    if [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
      [ $((y + h)) -le $((my + mh)) ]; then
      echo "$name $mx $my $mw $mh"
    fi
  done
}

# The primary last: the pointer first on the monitor that is not. Without a
# pointer to move, once, on whichever monitor the window opens.
mapfile -t screens < <(printf '%s\n' "${screens[@]}" | sort -k1,1r)
targets=("${screens[@]}")
[ -n "$pointer" ] || targets=(any)
for screen in "${targets[@]}"; do
  read -r name x y w h <<<"$screen"
  [ -z "$pointer" ] || xdotool mousemove $((x + w / 4)) $((y + h / 4))
  start_watched_program
  framed() {
    frame=$(frame_of "$window")
    [ -n "$frame" ] && read -r _ _ _ _ title <<<"$frame" && [ "$title" -gt 0 ] || return 1
    [ -n "$pointer" ] || read -r name x y w h < <(monitor_holding "$frame") || return 1
    area=$(free_area_of "$x $y $w $h")
    centred_on "$frame" "$area"
  }
  wait_until 20 framed ||
    fail "${pointer:+pointer on $name: }frame $frame (x y width height title): $(off_centre_words "$frame" "$area")"
  shown_at=$(first_shown_place "$work/xev" "$(top_level_of "$window")")
  kill "$xev_pid"
  wait "$xev_pid" 2>/dev/null || true
  echo "ok: ${pointer:+pointer on $name: }framed at $frame (x y width height title), wholly on $name," \
    "$(off_centre_words "$frame" "$area")${pointer:+; first shown at $shown_at}"
  top=$(geometry_of "$(top_level_of "$window")" | awk '{print $1 "," $2}')
  if [ -n "$pointer" ]; then
    [ "$shown_at" = "$top" ] || fail "pointer on $name: first shown at $shown_at, then moved to $top"
  fi
  close_by_window_manager
done
