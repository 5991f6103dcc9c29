#!/usr/bin/env bash
# Starts the real program on the X server it is given, checks the mapped window,
# picks a repeater and checks what the window shows then against a picture of
# it, then clicks "Salir" and expects exit status 0. A build for another
# architecture starts the program under the emulator in ZUMIRAS_EMULATOR.
set -euo pipefail
program=$1
screenshot=$2
expected=$3

read -r -a emulator <<<"${ZUMIRAS_EMULATOR:-}"
"${emulator[@]}" "$program" &
pid=$!
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf -- "$work"' EXIT

# Generous: under qemu-user on a loaded machine the start takes seconds.
window=$("$(dirname "$0")/../wait-for-window" 60 '^Zumiras$')
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
if [ "$width" != 337 ] || [ "$height" != 155 ]; then
  echo "FAIL: window is ${width}x${height}, expected 337x155"
  exit 1
fi
echo "ok: window $window mapped at 337x155"

# No window manager, no frame: the window itself is centred, to the pixel.
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
off_x=$((2 * left + width - screen_width))
off_y=$((2 * top + height - screen_height))
if [ "${off_x#-}" -gt 1 ] || [ "${off_y#-}" -gt 1 ]; then
  echo "FAIL: window at $left,$top on a ${screen_width}x$screen_height screen is not centred"
  exit 1
fi
echo "ok: window centred at $left,$top on the ${screen_width}x$screen_height screen"

eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 0.5  # let the first frame paint before the screenshot
import -window "$window" "${screenshot%.png}-start.png"

# Pick the tenth entry, 146.760 Mhz, with the arrow keys in the selector.
xdotool mousemove $((X + 40)) $((Y + 18)) click 1
xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down

# The pick shows in the five fields below the top row; the top row's date,
# time and text cursor change by themselves and are left out. Within the
# time-out the window must come to look there exactly as in the picture.
below_top_row=337x125+0+30
convert "$expected" -crop "$below_top_row" +repage "$work/expected.png"
deadline=$((SECONDS + 30))
while :; do
  import -window "$window" "$screenshot"
  convert "$screenshot" -crop "$below_top_row" +repage "$work/shown.png"
  differing=$(compare -metric AE "$work/expected.png" "$work/shown.png" "$work/diff.png" 2>&1) &&
    break
  if [ "$SECONDS" -ge "$deadline" ]; then
    cp "$work/diff.png" "${screenshot%.png}-diff.png"
    echo "FAIL: after the pick, $differing pixels below the top row differ from $expected" \
      "(see $screenshot and ${screenshot%.png}-diff.png)"
    exit 1
  fi
  sleep 0.2
done
echo "ok: after the pick the fields show what $expected shows"
echo "ok: screenshots in ${screenshot%.png}-start.png and $screenshot"

# shellcheck source=../salir.sh
source "$(dirname "$0")/../salir.sh"
quit_with_salir "$pid" "$X" "$Y" || exit 1
trap 'rm -rf -- "$work"' EXIT
