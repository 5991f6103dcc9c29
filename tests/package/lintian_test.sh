#!/usr/bin/env bash
# Debian's own checks on a binary or source package: no error, no warning and
# no pedantic tag, but where an override in debian/ says why. Informational
# and experimental tags, and the overrides, are shown too, so that they are
# seen, but do not fail.
set -euo pipefail
deb=$1

status=0
report=$(lintian --fail-on error,warning,pedantic --display-info --pedantic --display-experimental \
  --show-overrides "$deb" 2>&1) || status=$?
printf '%s\n' "$report"
if [ "$status" -ne 0 ] || grep -Eq '^[EWP]: ' <<<"$report"; then
  echo "FAIL: lintian: status $status, or errors, warnings or pedantic tags above"
  exit 1
fi
echo "ok: lintian finds no error, no warning and no pedantic tag"
