#!/usr/bin/env bash
# The AppStream metainfo as the package installs it: appstreamcli finds nothing
# to report, not even pedantic hints, in the file alone and in the installed
# tree (where it also checks that the launchable desktop entry is there).
set -euo pipefail
deb=$1
app_id=$2

root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failures=0
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml

if [ ! -f "$metainfo" ]; then
  echo "FAIL: the package has no ${metainfo#"$root"}"
  exit 1
fi

check() {
  local what=$1 report status=0
  shift
  report=$("$@" 2>&1) || status=$?
  printf '%s\n' "$report"
  if [ "$status" -ne 0 ] || grep -Eq '^ *[EWIP]: ' <<<"$report"; then
    echo "FAIL: $what: status $status, or issues above"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

check "appstreamcli validate" appstreamcli validate --no-net --pedantic --no-color "$metainfo"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net --pedantic --no-color "$root"

id=$(sed -n 's:^ *<id>\(.*\)</id>$:\1:p' "$metainfo")
if [ "$id" = "$app_id" ]; then
  echo "ok: component id $id"
else
  echo "FAIL: component id '$id', expected $app_id"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
