# What the Wayland tests share, sourced by each: a scratch folder ($work), the
# program ended on exit (its $pid), fail(), and the wait for the program to
# end with status 0.

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# After `how` (a close of some kind), the program ends, with status 0.
ends_with_status_0() {
  local how=$1 status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "still running after $how"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status after $how"
  echo "ok: $how ended the program with status 0"
}
