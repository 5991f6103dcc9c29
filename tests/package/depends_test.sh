#!/usr/bin/env bash
# The package is labelled for the machine its program is built for, and its
# Depends fit that program: every shared library the program needs comes from
# a package it depends on, of the program's architecture, and this machine's
# packages of that architecture, which the program was linked against, meet
# every dependency.
#   usage: depends_test.sh PACKAGE DEBIAN-ARCHITECTURE MULTIARCH-FOLDER
set -euo pipefail
deb=$1
arch=$2
multiarch=$3

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

labelled=$(dpkg-deb --field "$deb" Architecture)
[ "$labelled" = "$arch" ] && echo "ok: Architecture: $arch" ||
  fail "Architecture: $labelled, expected $arch"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
mapfile -t entries < <(sed 's/, /\n/g' <<<"$depends")
names=" "
for entry in "${entries[@]}"; do names+="${entry%% *} "; done

dpkg-deb -x "$deb" "$work"
mapfile -t needed < <(readelf -d "$work/usr/bin/zumiras" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ "${#needed[@]}" -gt 0 ] || fail "readelf finds no shared library that usr/bin/zumiras needs"
for library in "${needed[@]}"; do
  owner=$(dpkg-query -S "/lib/$multiarch/$library" "/usr/lib/$multiarch/$library" 2>/dev/null |
    head -n 1 | cut -d: -f1 || true)
  if [ -z "$owner" ]; then
    fail "no installed $arch package has $library in /lib/$multiarch or /usr/lib/$multiarch"
  elif [[ $names == *" $owner "* ]]; then
    echo "ok: $library is in $owner:$arch, a dependency"
  else
    fail "$library is in $owner:$arch, which is not a dependency"
  fi
done

# The version of a package installed here for the architecture, or for all.
installed_version() {
  { dpkg-query -W -f='${db:Status-Status} ${Architecture} ${Version}\n' "$1" 2>/dev/null || true; } |
    awk -v arch="$arch" '$1 == "installed" && ($2 == arch || $2 == "all") {print $3; exit}'
}

# Each entry is "name" or "name (relation version)".
for entry in "${entries[@]}"; do
  name=${entry%% *}
  installed=$(installed_version "$name")
  if [ -z "$installed" ]; then
    fail "$entry: no $name of architecture $arch or all is installed"
    continue
  fi
  if [[ $entry =~ \((.+)\ (.+)\)$ ]] &&
    ! dpkg --compare-versions "$installed" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"; then
    fail "$entry: the installed $name is $installed"
  else
    echo "ok: $entry: met by $name $installed"
  fi
done

[ "$failures" -eq 0 ]
