#!/usr/bin/env bash
# The package as a user of its system meets it: published in the signed apt
# repository, served over HTTP, which is added to a fresh Debian root of its
# own release and architecture as the README says (another architecture runs
# under qemu-user), and installed from there with apt; the program started
# from that root, with the root's own Qt and fonts, on the X server it is
# given; its window at 337x155, a pick shown, "Salir" ending it with status
# 0; a 32-bit program's clock past 2038 (clock_after_2038.sh); then `apt
# remove`, after which the root holds exactly the files it held before the
# install (the repository's keyring and source stay, as a user's do).
#
# The root is made by mmdebstrap with what the package depends on, resolved by
# apt from the release's archive, and kept between runs (scripts/debian-root);
# each run installs into a copy of it, with the root's own apt, which then has
# nothing to fetch. What the package recommends (qt6-wayland, for Wayland
# sessions without XWayland) is left out: under qemu-user it would double the
# root's making, for nothing the X server here uses.
#   usage: apt_install_test.sh RELEASE ARCH PACKAGE ROOTS-FOLDER
set -euo pipefail
release=$1
arch=$2
deb=$(realpath -- "$3")
roots=$4
debian_root=$(dirname "$0")/../../scripts/debian-root

fail() {
  echo "FAIL: $*"
  exit 1
}

needs=$(dpkg-deb --field "$deb" Depends)
mapfile -t needed < <(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$needs")
base=$roots/$release-$arch-zumiras-depends
"$debian_root" make "$base" "$release" "$arch" "${needed[@]}"
mkdir -p "$roots"
work=$(mktemp -d "$roots/$release-$arch-test.XXXXXX")
root=$work/root
. "$(dirname "$0")/apt_repository.sh"
cleanup() {
  stop_repository_helpers
  rm -rf -- "$work"
}
trap cleanup EXIT
cp -a -- "$base" "$root"
serve_repository
publish "$(make_signing_key releaser)" "$deb"
add_repository "$release"
in_root() { "$debian_root" run "$root" --bind "$(dirname "$deb")" "$@"; }

# Everything on the root's disk but what apt and dpkg keep for themselves, and
# the package's folder bound into it, where other tests write meanwhile (-xdev
# does not leave out a bind mount of the same disk).
files_in_root() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/cache -o -path /var/log \
    -o -path "$(dirname "$deb")" \) -prune -o -print | sort
}

files_in_root >"$work/before"
dpkg_list() { in_root dpkg-query -W -f '${Package}:${Architecture} ${Version}\n' | sort; }
dpkg_list >"$work/packages-before"

{ update_from_repository && apt_in_root install --no-install-recommends zumiras; } \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install zumiras (Depends: $needs)"; }
added=$(comm -13 "$work/packages-before" <(dpkg_list))
version=$(dpkg-deb --field "$deb" Version)
[ "$added" = "zumiras:$arch $version" ] ||
  fail "apt installed more or other than zumiras:$arch $version: $added"
echo "ok: apt installed zumiras $version from its repository into a fresh $release $arch root"

start_program

# Pick the tenth entry, 146.760 Mhz, with the arrow keys in the selector, then
# copy what RX and Nom show: the clipboard carries their texts whatever fonts
# the root draws them in.
xdotool mousemove $((X + 40)) $((Y + 18)) click 1
xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down
# shellcheck source=copy_field.sh
source "$(dirname "$0")/copy_field.sh"
copy_until 220 41 "146.760 Mhz" || true
shown_rx=$copied
copy_until 220 113 "RADIO CLUB URUGUAYO" || true
shown_nom=$copied
[ "$shown_rx" = "146.760 Mhz" ] && [ "$shown_nom" = "RADIO CLUB URUGUAYO" ] ||
  fail "after picking 146.760 Mhz, RX shows '$shown_rx' and Nom '$shown_nom' (copied for 60 s each)"
echo "ok: the pick shows '$shown_rx' in RX and '$shown_nom' in Nom"

quit_program

# A 32-bit program keeps its clock past 2038, where a 32-bit time_t ends.
if [ "$(dpkg-architecture -a "$arch" -qDEB_HOST_ARCH_BITS 2>/dev/null)" = 32 ]; then
  "$(dirname "$0")/clock_after_2038.sh" "$arch" "$root" /usr/bin/zumiras
fi

apt_in_root remove zumiras >>"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt remove"; }
state=$(in_root dpkg-query -W -f '${db:Status-Status}' zumiras 2>/dev/null || true)
[ "$state" = not-installed ] || [ -z "$state" ] || fail "after apt remove, dpkg says zumiras is $state"
if ! diff "$work/before" <(files_in_root) >"$work/diff"; then
  fail "after apt remove the root differs from before the install (< gone, > left behind):
$(cat "$work/diff")"
fi
echo "ok: apt remove left no file behind"
