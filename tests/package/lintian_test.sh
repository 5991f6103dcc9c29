#!/usr/bin/env bash
# Debian's own checks on the package: no error and no warning. Informational
# and pedantic tags are shown too, so that they are seen, but do not fail.
set -euo pipefail
deb=$1

status=0
report=$(lintian --fail-on error,warning --display-info --pedantic --show-overrides \
  "$deb" 2>&1) || status=$?
printf '%s\n' "$report"
if [ "$status" -ne 0 ] || grep -Eq '^[EW]: ' <<<"$report"; then
  echo "FAIL: lintian: status $status, or errors or warnings above"
  exit 1
fi
echo "ok: lintian finds no error and no warning"
