#!/usr/bin/env bash
# Packs the build's install into the Debian package with CPack. CPack works in
# a folder of its own and the finished package is renamed into place, so that
# a test run reading the package never sees half of one. A failed run removes
# the old package: the other package tests must not check a stale one.
set -euo pipefail
build=$1
deb=$2

# The package's folders and archive members take their modes from the umask.
umask 022
staging=$(mktemp -d "$build/cpack.XXXXXX")
trap 'rm -rf -- "$staging"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$staging"; then
  rm -f -- "$deb"
  echo "FAIL: cpack failed"
  exit 1
fi
made=$staging/${deb##*/}
if [ ! -f "$made" ]; then
  rm -f -- "$deb"
  echo "FAIL: cpack made no ${deb##*/}:"
  ls "$staging"
  exit 1
fi
mv -f -- "$made" "$deb"
echo "ok: $deb"
