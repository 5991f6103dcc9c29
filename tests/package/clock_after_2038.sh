#!/usr/bin/env bash
# A 32-bit program keeps its clock past 2038-01-19 03:14:08 UTC, where a 32-bit
# time_t ends: started with the clock at 2038-01-19 03:14:30 UTC on the X
# server it is given, Fecha and Hora show that date and the time, then the next
# second, and "Salir" ends it with status 0.
#
# The root and its program are left as they are: qemu-user runs the root's
# program with the root's own loader and libraries (-L), and the clock is set
# outside the root, in qemu itself: this machine's libfaketime, preloaded into
# the dynamically linked qemu-user (not into the program: -U), shifts the
# host's clock that qemu reads for the program's clock_gettime. The root's own
# libfaketime cannot serve: on a 32-bit architecture its arithmetic wraps at
# 2038. The monotonic clock stays real, as on a machine whose wall clock alone
# was set wrongly: a Raspberry Pi without network, with a flat RTC battery.
#   usage: clock_after_2038.sh ARCH ROOT PROGRAM
# PROGRAM is the program's path inside ROOT; with ROOT / it runs on this
# machine's multiarch libraries.
set -euo pipefail
arch=$1
root=$(realpath -- "$2")
program=$3
here=$(dirname "$0")
# The dates and times below are written and read as the program writes them
# here, in the C locale and in UTC, whatever the caller's.
export LC_ALL=C.UTF-8 TZ=UTC

fail() {
  echo "FAIL: $*"
  exit 1
}

case $arch in
  armhf | armel) qemu="qemu-arm" ;;
  *) fail "no qemu-user processor known for $arch" ;;
esac
qemu=$(command -v "$qemu") || fail "$qemu is missing (Debian's qemu-user)"
# A static qemu makes its system calls itself, where no preloaded library sees them.
readelf -d "$qemu" | grep -q NEEDED || fail "$qemu is statically linked: libfaketime cannot set its clock"
libfaketime=/usr/lib/$(dpkg-architecture -qDEB_BUILD_MULTIARCH)/faketime/libfaketime.so.1
[ -f "$libfaketime" ] || fail "$libfaketime is missing (Debian's libfaketime)"

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home" "$work/runtime"

# libfaketime reads its start in the local time of qemu's zone, and the
# program its zone from the root: UTC for both.
start=2147483670 # 2038-01-19 03:14:30 UTC
started=$(date +%s%N)
env -i DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-}" \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 TZ=UTC \
  FAKETIME="@$(date -u -d "@$start" '+%F %T')" DONT_FAKE_MONOTONIC=1 LD_PRELOAD="$libfaketime" \
  "$qemu" -U LD_PRELOAD -U FAKETIME -U DONT_FAKE_MONOTONIC -L "$root" "$root$program" &
pid=$!

# Generous: under qemu-user on a loaded machine the start takes seconds, and
# on 2 cores shared with other tests and CPU hogs it took 80 s. Ends at once
# should the program end.
deadline=$((SECONDS + 180))
until window=$("$here/../wait-for-window" 1 '^Zumiras$' 2>/dev/null); do
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    pid=
    fail "the program ended with status $status before its window appeared"
  fi
  [ "$SECONDS" -lt "$deadline" ] || fail "no window named Zumiras appeared within 180 s"
done
eval "$(xdotool getwindowgeometry --shell "$window")"

# shellcheck source=copy_field.sh
source "$here/copy_field.sh"
read_field() {  # x y name: the field's centre in the window, its name
  copy_field "$1" "$2" ||
    fail "nothing copied from $3 (the field at $1,$2) within 60 s, asked $copy_tries times"
}
# Reads Hora (224,8 with 105x19 pixels), then Fecha (112,8), as the C locale
# writes them, into `second`, and checks them against what the shifted clock
# read meanwhile (`read_started` to `read_ended`, in ns of this machine's
# clock). That clock may lag the moment qemu started by the time qemu took to
# load libfaketime.
read_clock_fields() {
  local date time earliest latest
  read_started=$(date +%s%N)
  read_field 276 17 Hora
  time=$copied
  read_field 164 17 Fecha
  date=$copied
  read_ended=$(date +%s%N)
  second=$(date -u -d "$date $time" +%s 2>/dev/null) ||
    fail "Fecha shows '$date' and Hora '$time', not a date and time"
  earliest=$((start + (read_started - started) / 1000000000 - 2))
  latest=$((start + (read_ended - started) / 1000000000 + 1))
  if [ "$(date -u -d "@$second" +%x)" != "$date" ] || [ "$second" -lt "$earliest" ] ||
    [ "$second" -gt "$latest" ]; then
    fail "Fecha shows '$date' and Hora '$time'; the clock read from $(date -u -d "@$earliest" '+%x %X') to $(date -u -d "@$latest" '+%x %X')"
  fi
  echo "ok: Fecha shows '$date' and Hora '$time', as the clock read"
}

read_clock_fields
first=$second
last_started=$read_started
# Until Hora moves on. Copies take a while under qemu-user: the next second
# shown may be a later one only when the two reads spanned over a second.
deadline=$((SECONDS + 20))
while read_clock_fields && [ "$second" -eq "$first" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Hora stayed at the same second for 20 s"
  last_started=$read_started
done
span_ms=$(((read_ended - last_started) / 1000000))
if [ "$second" -ne $((first + 1)) ] && { [ "$second" -lt "$first" ] || [ "$span_ms" -le 1000 ]; }; then
  fail "Hora went from $(date -u -d "@$first" +%X) to $(date -u -d "@$second" +%X) in $span_ms ms"
fi
echo "ok: then the next second"

# shellcheck source=../salir.sh
source "$(dirname "$0")/../salir.sh"
quit_with_salir "$pid" "$X" "$Y" || exit 1
pid=
echo "ok: the clock past 2038 until then"
