#!/usr/bin/env bash
# Builds the binary package from the source package with dpkg-buildpackage, as
# a packager or a build daemon does: unpacked into a fresh folder, natively,
# or cross-built for another architecture (`-a ARCH -Pcross,nocheck`). In a
# build root of a Debian release (scripts/debian-root) it builds in the root's
# empty /tmp, the same path every time; without a root, on this machine. The
# build's log is kept beside the package (PACKAGE with .build for .deb), as
# sbuild keeps one, for the checks of how it was built.
#
# The package of a release carries the release in its version, Debian's way
# for a package built for several: VERSION, a changelog entry put on top of
# the source package's before the build, as a rebuild for that release. A
# failed build removes the old package, so that no test checks a stale one.
#   usage: build_binary_package.sh DSC VERSION ARCH PACKAGE [ROOT]
# DEB_BUILD_OPTIONS=nocheck in the environment builds without the tests.
set -euo pipefail
dsc=$(realpath -- "$1")
version=$2
arch=$3
deb=$4
root=${5:-}
debian_root=$(dirname "$0")/../../scripts/debian-root
# At the lowest priority, the build and all it starts: the tests that wait on
# a window, a clock or a screen reader run beside it. On 2 cores, beside a
# build at their own priority, the quick loop's Orca test once heard its review
# too late, and the Qt window test under qemu-user for armhf once took longer
# than the 1.5 s it gives the window to close. The package build's own tests
# need little time of a processor: the Qt window's closing, offscreen, passed
# at this priority too.
renice -n 19 $$ >/dev/null

mkdir -p -- "$(dirname "$deb")"
deb=$(realpath -- "$(dirname "$deb")")/${deb##*/}
rm -f -- "$deb" "${deb%.deb}.build"
work=$(mktemp -d "$(dirname "$deb")/.build-$arch.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# Runs inside the root, or here: unpack, add the release's entry, build, and
# copy the package and the build's install manifest into the work folder.
build() {
  local dsc=$1 version=$2 arch=$3 work=$4 build_dir=$5 nocheck=$6
  set -o pipefail
  umask 022
  mkdir -p "$build_dir"
  cd "$build_dir"
  dpkg-source --no-check -x "$dsc" source >dpkg-source.log || { cat dpkg-source.log; return 1; }
  cd source
  local source_version
  source_version=$(dpkg-parsechangelog -S Version)
  if [ "$version" != "$source_version" ]; then
    # The release by its code name; a testing or unstable system has none.
    # Dated a second after the source's entry, to be the later one and yet
    # the same in every build.
    local distribution date
    distribution=$(. /etc/os-release && echo "${VERSION_CODENAME:-unstable}")
    date=$(date -R -u -d "@$(($(dpkg-parsechangelog -S Timestamp) + 1))")
    {
      printf 'zumiras (%s) %s; urgency=medium\n\n' "$version" "$distribution"
      printf '  * Rebuilt for %s.\n\n' "$distribution"
      printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -S Maintainer)" "$date"
      cat debian/changelog
    } >changelog.new
    mv changelog.new debian/changelog
  fi
  local options=(-b -uc -us -Jauto)
  if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    options+=(--host-arch "$arch" -Pcross,nocheck)
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
  elif [ "$nocheck" = yes ]; then
    options+=(-Pnocheck)
  fi
  dpkg-buildpackage "${options[@]}" 2>&1 | tee "$work/build.log"
  cp "../zumiras_${version}_$arch.deb" "$work/"
  cp obj-*/install_manifest.txt "$work/"
}

nocheck=no
[[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]] || nocheck=yes
if [ -z "$root" ]; then
  (build "$dsc" "$version" "$arch" "$work" "$work/build" "$nocheck")
else
  binds=(--bind "$(dirname "$dsc")" --bind "$work")
  # A cross build's Build-Depends are the other architecture's libraries, which
  # apt adds to the root the first time (a root is made with the native ones).
  if [ "$arch" != "$("$debian_root" run "$root" dpkg --print-architecture)" ]; then
    "$debian_root" run "$root" "${binds[@]}" bash -euc '
      cd /tmp && dpkg-source --no-check -x "$1" source >/dev/null && cd source
      dpkg-checkbuilddeps -a "$2" -P cross,nocheck 2>/dev/null && exit
      export DEBIAN_FRONTEND=noninteractive
      { apt-get -q -y update && apt-get -q -y build-dep --host-architecture "$2" -P cross,nocheck .; } \
        >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
    ' build-dep "$dsc" "$arch"
  fi
  "$debian_root" run "$root" "${binds[@]}" bash -euc "$(declare -f build); build \"\$@\"" \
    build "$dsc" "$version" "$arch" "$work" /tmp/build "$nocheck"
fi
made=$work/zumiras_${version}_$arch.deb
[ -f "$made" ] || { echo "FAIL: dpkg-buildpackage made no ${made##*/}"; exit 1; }
mv -f -- "$work/install_manifest.txt" "${deb%.deb}.install-manifest"
mv -f -- "$work/build.log" "${deb%.deb}.build"
mv -f -- "$made" "$deb"
echo "ok: $deb"
