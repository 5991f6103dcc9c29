#!/usr/bin/env bash
# Random input to the real program under Openbox, started as a session starts
# it: a fresh home and session bus, the window manager a few seconds before the
# program. random_input.py sends the input and checks what it left:
#   random_input_test.sh PROGRAM LOG_FOLDER EVENTS
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=window_manager.sh
source "$here/window_manager.sh"
in_private_session "$0" "$@"
test_name=random-input

x11_window_manager openbox
"${wm[@]}" </dev/null >"$wm_log" 2>&1 &
pids+=($!)
wait_until 30 window_manager_running || fail "Openbox did not start"
sleep 2  # a session starts its programs a moment after the window manager
"$here/random_input.py" "$@" || fail "see above"
