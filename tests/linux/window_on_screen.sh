# Finds the program's window in screenshots of a whole Wayland output, where
# no X server can say where it is. Sourced by the Wayland tests, after
# program_run.sh.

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
  local screenshot=$1 not_at=${2:-} seconds=${3:-30} found
  for ((tenth = 0; tenth < seconds * 10; tenth++)); do
    take_screenshot "$screenshot"
    found=$(client_area_in "$screenshot")
    if [ -n "$found" ] && [ "$found" != "$not_at" ]; then
      read -r client_x client_y <<<"$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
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
