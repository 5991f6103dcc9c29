#!/usr/bin/env bash
# Starts the real program on the X server it is given, checks the mapped window,
# takes a screenshot of it, then clicks "Salir" and expects exit status 0.
set -euo pipefail
program=$1
screenshot=$2

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zumiras$' | head -n 1)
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
sleep 0.3
import -window "$window" "$screenshot"
echo "ok: screenshots in ${screenshot%.png}-start.png and $screenshot"

# "Salir": Command1 at 24,128 with 65x17 pixels.
xdotool mousemove $((X + 24 + 32)) $((Y + 128 + 8)) click 1
status=0
timeout 10 tail --pid="$pid" -f /dev/null || { echo "FAIL: still running after Salir"; exit 1; }
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "FAIL: exit status $status after Salir"
  exit 1
fi
echo "ok: Salir ended the program with status 0"
