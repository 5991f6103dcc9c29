#!/usr/bin/env bash
# The log of a package's build read by blhc, Debian's build log hardening
# check, as Debian's own checks read their builds' logs: every compiler and
# linker command shown in full (none hidden behind a progress line) and each
# with dpkg-buildflags' flags. The blhc of ROOT's release (scripts/debian-root)
# reads it. FLAG, where given, is not asked for: a flag the build's release's
# dpkg-buildflags does not give, which the newer blhc expects of every build.
#   usage: blhc_test.sh BUILD-LOG ROOT [FLAG...]
set -euo pipefail
log=$(realpath -- "$1")
root=$2
shift 2
debian_root=$(dirname "$0")/../../scripts/debian-root

ignored=()
for flag in "$@"; do
  ignored+=(--ignore-flag "$flag")
done
status=0
"$debian_root" run "$root" --bind "$(dirname "$log")" blhc --debian --all "${ignored[@]}" "$log" ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: blhc ended with status $status on ${log##*/} (the lines above)"
  exit 1
fi
echo "ok: blhc finds every compiler command of ${log##*/} shown, with the build flags"
