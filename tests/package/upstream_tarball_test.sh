#!/usr/bin/env bash
# The upstream tarball as another distribution's packager starts from it: on
# a system with no dpkg, no debian/ and no /etc/debian_version, it configures
# with CMake alone (`cmake -S . -B b`, no presets, no options), without
# making warnings errors, builds, passes its tests and installs into a
# staging folder, with the files the Debian package's build installed under
# /usr now under /usr/local.
#
# The system is a Debian 12 build root (scripts/debian-root), which holds only
# the compiler, CMake, Qt, GoogleTest, the locale data and the fonts: what a
# distribution's clean build root has for the package, as Fedora's mock or
# Arch's devtools make one. dpkg's programs, its data and database and
# /etc/debian_version are taken out of the root's view (an overlay, the root
# kept as it is), so that the build cannot ask dpkg by any path; the rest is
# a Debian system's, as the rest of another distribution's would be its own.
#   usage: upstream_tarball_test.sh ORIG-TARBALL ROOT INSTALL-MANIFEST
set -euo pipefail
tarball=$(realpath -- "$1")
root=$2
manifest=$(realpath -- "$3")
debian_root=$(dirname "$0")/../../scripts/debian-root
# At the lowest priority, like the package builds: the tests that wait on a
# window or a clock run beside it.
renice -n 19 $$ >/dev/null

without=(/etc/debian_version /var/lib/dpkg /usr/share/dpkg /usr/share/perl5/Dpkg
  /usr/share/perl5/Dpkg.pm)
for program in "$root"/usr/bin/dpkg*; do
  without+=("${program#"$root"}")
done

# Runs in the root: the tarball unpacked in its empty /tmp, built, tested and
# installed, and the installed files listed relative to the prefix.
build() {
  local tarball=$1
  set -euo pipefail
  umask 022
  if command -v dpkg >/dev/null || command -v dpkg-architecture >/dev/null || [ -e /etc/debian_version ]; then
    echo "FAIL: dpkg or /etc/debian_version is still there to be found"
    return 1
  fi
  cd /tmp
  tar -xzf "$tarball"
  cd zumiras-*
  [ ! -e debian ] || { echo "FAIL: the upstream tarball has a debian/ folder"; return 1; }
  cmake -S . -B b >/tmp/configure.log 2>&1 || { cat /tmp/configure.log; echo "FAIL: cmake -S . -B b"; return 1; }
  # A newer compiler's new warning must not fail a distribution's build.
  if grep -Eq -- '-Werror( |")' b/compile_commands.json; then
    echo "FAIL: cmake -S . -B b makes warnings errors (-Werror)"
    return 1
  fi
  cmake --build b --parallel "$(nproc)" >/tmp/build.log 2>&1 ||
    { tail -n 60 /tmp/build.log; echo "FAIL: cmake --build b"; return 1; }
  ctest --test-dir b --parallel "$(nproc)" --output-on-failure >/tmp/test.log 2>&1 ||
    { cat /tmp/test.log; echo "FAIL: ctest --test-dir b"; return 1; }
  tail -n 3 /tmp/test.log
  DESTDIR=/tmp/staged cmake --install b >/dev/null || { echo "FAIL: cmake --install b"; return 1; }
  (cd /tmp/staged/usr/local && find . ! -type d -printf '%P\n' | LC_ALL=C sort) >"$2"
}

work=$(mktemp -d "$(dirname "$manifest")/.upstream-tarball.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
binds=(--bind "$(dirname "$tarball")" --bind "$work")
hide=()
for path in "${without[@]}"; do
  hide+=(--without "$path")
done
"$debian_root" run "$root" "${binds[@]}" "${hide[@]}" bash -c "$(declare -f build); build \"\$@\"" \
  build "$tarball" "$work/installed"

# The package's build installed into debian/zumiras, wherever it built.
sed 's:^.*/debian/zumiras/:/:; s:^/usr/::' "$manifest" | LC_ALL=C sort >"$work/packaged"
if ! diff -u "$work/packaged" "$work/installed"; then
  echo "FAIL: cmake --install put other files under /usr/local (+) than the package's build under /usr (-)"
  exit 1
fi
echo "ok: the upstream tarball configures, builds, passes its tests and installs" \
  "$(wc -l <"$work/installed") files with CMake alone, without dpkg"
