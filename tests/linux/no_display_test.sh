#!/usr/bin/env bash
# Without a display the program says so in one line and exits 1: no core dump,
# no Qt diagnostics. A build for another architecture starts the program
# under the emulator in ZUMIRAS_EMULATOR.
set -uo pipefail
program=$1
read -r -a emulator <<<"${ZUMIRAS_EMULATOR:-}"
failures=0

expect_one_line_and_status_1() {
  local name=$1
  shift
  local err status
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "${emulator[@]}" "$program" \
    2>&1 >/dev/null)
  status=$?
  local lines
  lines=$(printf '%s\n' "$err" | grep -c .)
  if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [[ $err == zumiras:* ]]; then
    echo "ok: $name: $err"
  else
    echo "FAIL: $name: status $status, $lines lines:"
    printf '%s\n' "$err"
    failures=$((failures + 1))
  fi
}

expect_one_line_and_status_1 "DISPLAY not set"
expect_one_line_and_status_1 "DISPLAY names no server" DISPLAY=:93
expect_one_line_and_status_1 "DISPLAY is garbage" DISPLAY='not a display'
expect_one_line_and_status_1 "DISPLAY empty" DISPLAY=

[ "$failures" -eq 0 ]
