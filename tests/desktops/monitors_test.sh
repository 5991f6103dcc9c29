#!/usr/bin/env bash
# The real program under an X11 desktop's window manager, on a screen of two
# monitors (tests/desktops/with-two-monitors):
#   monitors_test.sh DESKTOP PROGRAM
# With the pointer on the monitor that is not primary, then on the primary,
# the framed window opens wholly on the pointer's monitor, centred on its free
# area within 2 px, and is first shown where it stays.
set -euo pipefail
desktop=$1
program=$2

here=$(dirname "$0")
# shellcheck source=window_manager.sh
source "$here/window_manager.sh"
in_private_session "$0" "$@"
exec >&3 2>&3 3>&-
work=$ZUMIRAS_DESKTOP_WORK
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
test_name="$desktop on two monitors"
wm_log=$work/wm.log

x11_window_manager "$desktop" || {
  echo "monitors_test.sh: not an X11 desktop: $desktop" >&2
  exit 2
}
"${wm[@]}" </dev/null >"$wm_log" 2>&1 &
pids+=($!)
wait_until 30 window_manager_running || fail "the window manager did not start"
mapfile -t screens < <(monitors)
[ "${#screens[@]}" -eq 2 ] || fail "not two monitors: ${screens[*]}"
echo "ok: $(window_manager_name) runs on monitors: ${screens[*]}"

# The primary last: the pointer first on the monitor that is not.
mapfile -t screens < <(printf '%s\n' "${screens[@]}" | sort -k1,1r)
for screen in "${screens[@]}"; do
  read -r name x y w h <<<"$screen"
  area=$(free_area_of "$x $y $w $h")
  xdotool mousemove $((x + w / 4)) $((y + h / 4))
  watch_root "$work/xev"
  env -u QT_QPA_PLATFORM LC_ALL=es_UY.UTF-8 "$program" 2>"$work/stderr" &
  pid=$!
  window=$(window_named '^Zumiras$') || fail "no window named Zumiras appeared"
  framed() {
    frame=$(frame_of "$window")
    [ -n "$frame" ] && read -r _ _ _ _ title <<<"$frame" && [ "$title" -gt 0 ] &&
      centred_on "$frame" "$area"
  }
  wait_until 20 framed ||
    fail "pointer on $name: frame $frame (x y width height title): $(off_centre_words "$frame" "$area")"
  shown_at=$(first_shown_place "$work/xev" "$(top_level_of "$window")")
  kill "$xev_pid"
  wait "$xev_pid" 2>/dev/null || true
  echo "ok: pointer on $name: framed at $frame (x y width height title), wholly on $name," \
    "$(off_centre_words "$frame" "$area"); first shown at $shown_at"
  top=$(geometry_of "$(top_level_of "$window")" | awk '{print $1 "," $2}')
  [ "$shown_at" = "$top" ] || fail "pointer on $name: first shown at $shown_at, then moved to $top"
  wmctrl -i -c "$window"
  timeout 20 tail --pid="$pid" -f /dev/null || fail "still running 20 s after wmctrl -c"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "wmctrl -c: exit status $status: $(cat "$work/stderr")"
done
