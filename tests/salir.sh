# Sourced by the tests that end the program as a user does, with "Salir": the
# button's place comes from the control table, through the tests' control_place
# (in ZUMIRAS_CONTROL_PLACE; a build for another architecture runs it under
# ZUMIRAS_EMULATOR, as it runs the program).

# Prints "x y", the centre of the control NAME from the client area's corner.
control_centre() {  # NAME
  local emulator place left top width height
  read -r -a emulator <<<"${ZUMIRAS_EMULATOR:-}"
  place=$("${emulator[@]}" "${ZUMIRAS_CONTROL_PLACE:?the path of the tests\' control_place}" "$1") ||
    return 1
  read -r left top width height <<<"$place"
  echo "$((left + width / 2)) $((top + height / 2))"
}

# Clicks "Salir" in the window whose client area has its corner at LEFT,TOP,
# waits up to 30 s for the program PID (started by the caller's shell) to end,
# and checks that it ended with status 0. Says FAIL and returns 1 otherwise.
quit_with_salir() {  # PID LEFT TOP
  local centre status=0
  centre=$(control_centre Command1) || { echo "FAIL: no place for Command1 in the control table"; return 1; }
  xdotool mousemove $(($2 + ${centre% *})) $(($3 + ${centre#* })) click 1
  timeout 30 tail --pid="$1" -f /dev/null || { echo "FAIL: still running 30 s after Salir"; return 1; }
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || { echo "FAIL: exit status $status after Salir"; return 1; }
  echo "ok: Salir ended the program with status 0"
}
