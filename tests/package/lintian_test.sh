#!/usr/bin/env bash
# Debian's own checks on a binary or source package: no error, no warning and
# no pedantic tag, but where an override in debian/ says why. Informational
# and experimental tags, and the overrides, are shown too, so that they are
# seen, but do not fail. With ROOT (scripts/debian-root), the lintian of that
# root's release checks it, which knows a newer release's rules; each TAG then
# is left out, one that no override can answer: where the package is as an
# older release needs it, whose lintian knows no such tag (and takes an
# override of a tag it does not know for an error).
#   usage: lintian_test.sh PACKAGE [ROOT [TAG...]]
set -euo pipefail
package=$(realpath -- "$1")
root=${2:-}
shift $(($# < 2 ? $# : 2))
debian_root=$(dirname "$0")/../../scripts/debian-root

in_root=()
[ -z "$root" ] || in_root=("$debian_root" run "$root" --bind "$(dirname "$package")")
left_out=()
if [ "$#" -gt 0 ]; then
  echo "left out, as the older release needs the package: $*"
  left_out=(--suppress-tags "$(IFS=, && echo "$*")")
fi
# The tags are judged by the report's lines alone: Debian 12's lintian counts
# the overridden ones that --show-overrides shows towards --fail-on. A status
# other than 0 is then lintian's own failure.
status=0
report=$("${in_root[@]}" lintian --fail-on none --display-info --pedantic \
  --display-experimental --show-overrides "${left_out[@]}" "$package" 2>&1) || status=$?
printf '%s\n' "$report"
if [ "$status" -ne 0 ] || grep -Eq '^[EWP]: ' <<<"$report"; then
  echo "FAIL: lintian: status $status, or errors, warnings or pedantic tags above"
  exit 1
fi
echo "ok: lintian finds no error, no warning and no pedantic tag"
