#!/usr/bin/env bash
# Under tests/linux/with-sway, with DISPLAY naming an X server that is not
# there: the program falls back to native Wayland, where sway floats its
# fixed-size window, centred on the focused output, and leaves the frame to the program (its own
# title bar: caption, icon and close box only). Closing it from sway ends it
# with status 0. A screenshot in the given folder.
set -euo pipefail
program=$1
screenshots=$2
# shellcheck source=../desktops/window_manager.sh
source "$(dirname "$0")/../desktops/window_manager.sh"
scratch_work

# Without alpha: where two outputs leave part of the layout uncovered, grim
# makes it transparent, which ImageMagick would report in every colour.
take_screenshot() { grim -t ppm - | convert - "$1"; }

view() { swaymsg -t get_tree | jq -c '.. | objects | select(.app_id? == "org.example.zumiras")'; }

# An X display number far above any a server here takes.
run_program -u QT_QPA_PLATFORM DISPLAY=:9993
# sway lists the window before it has settled its border and place: what it
# shows if it never settles is told by the checks that follow.
settled='.visible and .border == "csd" and .rect.width == 341'
view_settled() {
  found=$(view)
  [ -n "$found" ] && [ "$(jq "$settled" <<<"$found")" = true ]
}
wait_until 30 view_settled || true
[ -n "$found" ] || fail "no window of org.example.zumiras in sway's tree"
read -r shell type border x y width height < <(jq -r \
  '[.shell, .type, .border, .rect.x, .rect.y, .rect.width, .rect.height] | @tsv' <<<"$found")
[ "$shell" = xdg_shell ] || fail "the window came through $shell, not native Wayland"
[ "$type" = floating_con ] || fail "sway made it a $type, not a floating window"
[ "$border" = csd ] || fail "sway draws a '$border' border around it"
[ "$width" = 341 ] && [ "$height" = 177 ] || fail "the framed window is ${width}x$height, not 341x177"
read -r output ox oy ow oh < <(swaymsg -t get_outputs | jq -r --argjson x "$x" --argjson y "$y" \
  '.[] | select(.focused) | [.name, .rect.x, .rect.y, .rect.width, .rect.height] | @tsv')
centred_on "$x $y $width $height" "$ox $oy $ow $oh" 1 ||
  fail "the window at $x,$y is not centred within 1 px wholly on the focused output $output" \
    "($ow x $oh at $ox,$oy): $(off_centre_words "$x $y $width $height" "$ox $oy $ow $oh")"
echo "ok: native Wayland, floating, centred on $output at $x,$y, ${width}x$height with the program's own frame"

wait_for_title_bar "$work/screen.png" || fail "${problem:-the window does not show on the screen}"
cp "$work/screen.png" "$screenshots/sway${SWAY_SCREENSHOT_SUFFIX:-}.png"
[ "$client_x,$client_y" = "$((x + 2)),$((y + 20))" ] ||
  fail "the client area shows at $client_x,$client_y, not under the title bar"
echo "ok: its own title bar: caption, close box and nothing else; screenshot in $screenshots"

swaymsg '[app_id="org.example.zumiras"] kill' >/dev/null
ends_with_status_0 "sway's close"
