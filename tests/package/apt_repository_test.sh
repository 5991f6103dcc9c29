#!/usr/bin/env bash
# What users of the signed apt repository (scripts/apt-repository) meet after
# they added it as the README says, each case in a fresh root of its release
# (a copy of one that holds what the package depends on, scripts/debian-root)
# with the repository served over HTTP on loopback:
#   upgrade OLD NEW           NEW published beside OLD, installed: apt upgrade
#                             installs NEW, which starts
#   release-upgrade OLD NEW   OLD (Debian 12's) installed, the sources switched
#                             to trixie as Debian's release notes say, apt
#                             full-upgrade: NEW (Debian 13's) is installed and starts
#   another-key DEB           InRelease signed by a key the root does not trust
#   changed-packages DEB      a Packages file changed after signing
#   changed-deb DEB           the .deb in the pool changed after signing
#   piuparts OLD NEW          piuparts of the release, in a root of it: NEW
#                             installed and purged, and upgraded to from OLD
# The last three are refused, each with apt's own error, nothing installed.
# The program starts on the X server given (tests/with-xvfb).
#   usage: apt_repository_test.sh CASE ROOTS-FOLDER DEB...
set -euo pipefail
case=$1
roots=$2
shift 2
debs=()
for deb in "$@"; do
  debs+=("$(realpath -- "$deb")")
done
debian_root=$(dirname "$0")/../../scripts/debian-root

fail() {
  echo "FAIL: $*"
  exit 1
}

field() { dpkg-deb --field "$1" "$2"; }
release_of() {
  case "$(field "$1" Version)" in
    *~deb12u*) echo bookworm ;;
    *) echo trixie ;;
  esac
}
release=$(release_of "${debs[0]}")
arch=$(field "${debs[0]}" Architecture)
needs=$(field "${debs[0]}" Depends)
mapfile -t needed < <(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$needs")
base=$roots/$release-$arch-zumiras-depends
[ "$case" = piuparts ] && base=$roots/$release-amd64-piuparts
mkdir -p "$roots"
work=$(mktemp -d "$roots/$release-$arch-repository-test.XXXXXX")
root=$work/root
. "$(dirname "$0")/apt_repository.sh"
trap 'stop_repository_helpers; rm -rf -- "$work"' EXIT
if [ "$case" = piuparts ]; then
  "$debian_root" make "$base" "$release" amd64 piuparts
  # piuparts's chroots are copies of a root of the release with apt alone,
  # the autopkgtest's, rather than debootstrap's each time.
  chroot_base=$roots/$release-amd64-autopkgtest
  "$debian_root" make "$chroot_base" "$release" amd64
else
  "$debian_root" make "$base" "$release" "$arch" "${needed[@]}"
fi
cp -a -- "$base" "$root"
serve_repository
key=$(make_signing_key releaser)

# Runs apt (the command given), which must fail with ERROR, leaving zumiras
# uninstalled.
refused() {  # ERROR COMMAND...
  local error=$1 status=0
  shift
  "$@" >"$work/apt.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || { cat "$work/apt.log"; fail "apt accepted what it should refuse: $*"; }
  grep -Eq "$error" "$work/apt.log" || { cat "$work/apt.log"; fail "apt failed, but without '$error'"; }
  [ "$(installed_version)" = "" ] || [[ $(installed_version) == not-installed* ]] ||
    fail "zumiras is installed after apt refused it: $(installed_version)"
  echo "ok: apt refused it: $(grep -E "$error" "$work/apt.log" | head -n 1)"
}

install_from_repository() {
  { update_from_repository && apt_in_root install --no-install-recommends zumiras; } \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install zumiras"; }
  expect_installed "${debs[0]}"
}

expect_installed() {  # DEB
  local version
  version=$(field "$1" Version)
  [ "$(installed_version)" = "installed $version" ] ||
    fail "zumiras is '$(installed_version)', expected installed $version"
  echo "ok: zumiras $version installed"
}

case "$case" in
  upgrade)
    publish "$key" "${debs[0]}"
    add_repository "$release"
    install_from_repository
    publish "$key" "${debs[1]}"
    { update_from_repository && apt_in_root upgrade; } >"$work/apt.log" 2>&1 ||
      { cat "$work/apt.log"; fail "apt upgrade"; }
    expect_installed "${debs[1]}"
    start_program
    quit_program
    ;;
  release-upgrade)
    publish "$key" "${debs[@]}"
    add_repository "$release"
    install_from_repository
    # Debian 13's release notes: every source's bookworm becomes trixie, then
    # apt update, apt upgrade --without-new-pkgs, apt full-upgrade.
    find "$root/etc/apt" -name '*.list' -o -name '*.sources' | xargs sed -i 's/bookworm/trixie/g'
    { apt_in_root update && apt_in_root upgrade --without-new-pkgs &&
      apt_in_root full-upgrade; } >"$work/apt.log" 2>&1 ||
      { tail -n 60 "$work/apt.log"; fail "the upgrade to trixie"; }
    [ "$("$debian_root" run "$root" sh -c '. /etc/os-release && echo "$VERSION_CODENAME"')" = trixie ] ||
      fail "the root is no trixie system after apt full-upgrade"
    expect_installed "${debs[1]}"
    start_program
    quit_program
    ;;
  another-key)
    other_key=$(make_signing_key someone-else)
    publish "$key" "${debs[0]}"
    add_repository "$release"
    publish "$other_key" "${debs[0]}"
    refused 'NO_PUBKEY|is not signed' update_from_repository
    refused 'Unable to locate package zumiras' apt_in_root install zumiras
    ;;
  changed-packages)
    publish "$key" "${debs[0]}"
    add_repository "$release"
    packages=$repository/dists/$release/main/binary-$arch/Packages
    sed -i 's/^Description: .*/Description: changed after signing/' "$packages"
    xz -9 -k -f "$packages"
    refused 'Hash Sum mismatch|unexpected size' update_from_repository
    ;;
  changed-deb)
    publish "$key" "${debs[0]}"
    add_repository "$release"
    pooled=$(find "$repository/pool" -name "${debs[0]##*/}")
    # One byte of the files' archive changed, the size kept.
    python3 -c 'import sys
with open(sys.argv[1], "r+b") as deb:
    deb.seek(-100, 2)
    byte = deb.read(1)[0]
    deb.seek(-100, 2)
    deb.write(bytes([byte ^ 0xFF]))' "$pooled"
    update_from_repository >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt update"; }
    refused 'Hash Sum mismatch|unexpected size' apt_in_root install --no-install-recommends zumiras
    ;;
  piuparts)
    publish "$key" "${debs[0]}"
    # piuparts copies its chroot from a root of the release with apt alone,
    # with the repository's source added and its keyring bound in: the new
    # version is the one tested, installed and purged, then upgraded to from
    # the old one, which apt finds in the repository.
    mkdir -p "$root/srv/zumiras"
    cp -- "$repository/zumiras-archive-keyring.gpg" "${debs[1]}" "$root/srv/zumiras/"
    "$debian_root" run "$root" --bind "$chroot_base" piuparts --distribution "$release" \
      --existing-chroot "$chroot_base" --bindmount /srv/zumiras \
      --extra-repo "deb [signed-by=/srv/zumiras/zumiras-archive-keyring.gpg] $repository_url $release main" \
      "/srv/zumiras/${debs[1]##*/}" >"$work/piuparts.log" 2>&1 ||
      { tail -n 60 "$work/piuparts.log"; fail "piuparts"; }
    grep -q 'PASS: Installation, upgrade and purging tests' "$work/piuparts.log" ||
      { tail -n 30 "$work/piuparts.log"; fail "piuparts tried no upgrade from the repository's version"; }
    grep 'PASS:' "$work/piuparts.log"
    ;;
  *)
    fail "no case $case"
    ;;
esac
echo "ok: $case ($*)"
