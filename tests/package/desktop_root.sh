#!/usr/bin/env bash
# The Debian 13 desktops' root for one test run: a Debian 13 root with the
# desktops' compositors and window managers and the tools that drive them,
# made once with scripts/debian-root and kept in ROOTS-FOLDER, copied to ROOT,
# and the program's package installed into the copy with apt, as a user of
# Debian 13 or of Raspberry Pi OS trixie installs it. The desktop tests then
# start the program from the copy (tests/desktops/desktop_in_root_test.sh).
#   usage: desktop_root.sh ROOTS-FOLDER PACKAGE ROOT DEBIAN-PACKAGE...
set -euo pipefail
roots=$1
deb=$(realpath -- "$2")
root=$3
shift 3
debian_root=$(dirname "$0")/../../scripts/debian-root
kept=$roots/trixie-desktops

"$debian_root" make "$kept" trixie amd64 "$@"
rm -rf -- "$root" "$root.new"
mkdir -p -- "$(dirname "$root")"
cp -a -- "$kept" "$root.new"
log=$(dirname "$root")/desktop-root-apt.log
"$debian_root" run "$root.new" --bind "$(dirname "$deb")" env DEBIAN_FRONTEND=noninteractive \
  bash -c 'apt-get -q -y -o Acquire::Retries=3 update && apt-get -q -y -o Acquire::Retries=3 install "$1"' \
  install "$deb" >"$log" 2>&1 || {
  cat "$log"
  echo "FAIL: apt could not install $deb into the desktops' root"
  exit 1
}
mv -- "$root.new" "$root"
version=$("$debian_root" run "$root" dpkg-query -W -f '${Version}' zumiras)
echo "ok: $root holds zumiras $version, installed with apt, beside $*"
