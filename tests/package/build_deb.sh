#!/usr/bin/env bash
# Packs the build's install into the Debian package with CPack. An old package
# is removed first, so that a failed run cannot leave the last good one behind
# for the other package tests to check.
set -euo pipefail
build=$1
deb=$2

rm -f -- "$deb"
cpack --config "$build/CPackConfig.cmake" -B "$build"
if [ ! -f "$deb" ]; then
  echo "FAIL: cpack made no $deb"
  ls "$build"/*.deb 2>/dev/null || true
  exit 1
fi
echo "ok: $deb"
