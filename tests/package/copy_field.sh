# What a text box of the program's window shows, read as a user takes it into
# another program: a click into the box, Ctrl+A, Ctrl+C, and the clipboard
# asked for its text. Sourced by the tests that start the program under
# qemu-user, where on a busy machine each of these steps takes the program
# seconds; they give the window's place on the screen in X and Y
# (xdotool getwindowgeometry --shell).
#
# The clipboard first holds a text of the test's own, so that the program's
# copy is told from what was there before. The keys go again while it still
# holds that text: Fecha and Hora are written anew whenever their text
# changes, which drops the selection, so a Ctrl+C that comes after such a
# write copies nothing, and no wait for that copy would ever end. An empty
# answer is no copy either (Ctrl+C with nothing selected copies nothing): it
# is the program not answering within xclip's 5 s.

# copy_field X Y [SECONDS]: X Y, the box's centre in the window. Sets `copied`
# to what the program copied; returns 1, with `copy_tries` set, when it copied
# nothing within SECONDS (60).
copy_field() {
  local marker="not copied yet $RANDOM" deadline=$((SECONDS + ${3:-60})) asked
  printf %s "$marker" | xclip -selection clipboard -i
  copied=$marker
  copy_tries=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1 key ctrl+a ctrl+c
    copy_tries=$((copy_tries + 1))
    asked=$SECONDS
    while [ $((SECONDS - asked)) -lt 3 ] && [ "$SECONDS" -lt "$deadline" ]; do
      copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
      [ -z "$copied" ] || [ "$copied" = "$marker" ] || return 0
      sleep 0.2
    done
  done
  return 1
}

# copy_until X Y EXPECTED [SECONDS]: copies the box until it shows EXPECTED,
# for at most SECONDS (60): until the program has acted on the keys sent
# before, a box still shows what it showed then. Sets `copied` to what was
# copied last (empty when nothing was); returns 1 when it never was EXPECTED.
copy_until() {
  local deadline=$((SECONDS + ${4:-60})) last=
  while [ "$SECONDS" -lt "$deadline" ]; do
    copy_field "$1" "$2" $((deadline - SECONDS)) || break
    last=$copied
    [ "$copied" != "$3" ] || return 0
    sleep 0.2
  done
  copied=$last
  return 1
}
