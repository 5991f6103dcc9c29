#!/usr/bin/env bash
# The package's own autopkgtest (debian/tests), run by autopkgtest as Debian's
# test infrastructure runs it: on a fresh root of the release with apt alone
# (a copy of a kept one, scripts/debian-root), through autopkgtest's chroot
# server, which installs the test's Depends from the release's archive and the
# package given. Every test must pass; none may be skipped.
#   usage: autopkgtest_test.sh RELEASE ARCH PACKAGE DSC ROOTS-FOLDER
set -euo pipefail
release=$1
arch=$2
deb=$(realpath -- "$3")
dsc=$(realpath -- "$4")
roots=$5
debian_root=$(dirname "$0")/../../scripts/debian-root

base=$roots/$release-$arch-autopkgtest
"$debian_root" make "$base" "$release" "$arch"
work=$(mktemp -d "$roots/$release-$arch-autopkgtest.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cp -a -- "$base" "$work/root"

# -U: the root keeps no package lists, as mmdebstrap leaves it.
status=0
"$debian_root" around "$work/root" autopkgtest -U --output-dir "$work/out" \
  --summary-file "$work/summary" "$deb" "$dsc" -- chroot "$work/root" >"$work/log" 2>&1 ||
  status=$?
if [ "$status" -ne 0 ]; then
  grep -v '^(Reading database' "$work/log" | tail -n 60
  echo "FAIL: autopkgtest ended with status $status"
  exit 1
fi
printf '%s\n' "$(sed -n '/^autopkgtest .*: test .*: \[-*$/,/^autopkgtest .*: test .*: -*\]$/p' "$work/log")"
echo "summary:"
cat "$work/summary"
if ! grep -q ' PASS$' "$work/summary" || grep -qv ' PASS$' "$work/summary"; then
  echo "FAIL: not every test passed"
  exit 1
fi
echo "ok: every autopkgtest of $(dpkg-deb --field "$deb" Package) $(dpkg-deb --field "$deb" Version) passed on $release $arch"
