#!/usr/bin/env bash
# scripts/apt-repository gives the same bytes from the same package and key,
# made twice in folders of different path lengths, under other umasks, time
# zones and locales; what it makes is what apt checks: InRelease signed by the
# key in the keyring it hands out, dated by the package's changelog, its
# indices' and the package's checksums right. Without a key it signs nothing.
#   usage: apt_repository_reproducible_test.sh DEB
set -euo pipefail
deb=$(realpath -- "$1")
script=$(dirname "$0")/../../scripts/apt-repository

fail() {
  echo "FAIL: $*"
  exit 1
}

work=$(mktemp -d)
GNUPGHOME=$(mktemp -d /tmp/zumiras-gnupg.XXXXXX)
export GNUPGHOME
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf -- "$work" "$GNUPGHOME"' EXIT
gpg --batch --quiet --passphrase '' --quick-gen-key 'releaser <releaser@zumiras.test>' ed25519 sign never \
  2>/dev/null
url=https://zumiras.test/apt

if ZUMIRAS_APT_URL=$url "$script" "$work/unsigned" "$deb" >"$work/refused.log" 2>&1; then
  fail "scripts/apt-repository made a repository without a signing key"
fi
grep -q 'no signing key' "$work/refused.log" || fail "refused without saying why: $(cat "$work/refused.log")"
[ ! -e "$work/unsigned/dists" ] || fail "a repository without a key has dists/"
echo "ok: no repository without a signing key"

make_repository() {  # FOLDER UMASK TZ LOCALE
  (umask "$2" && TZ=$3 LC_ALL=$4 ZUMIRAS_APT_KEY=releaser@zumiras.test ZUMIRAS_APT_URL=$url \
    "$script" "$1" "$deb" >/dev/null) || fail "scripts/apt-repository $1"
}
first=$work/a
second=$work/a-longer-path/to/the/repository
make_repository "$first" 022 UTC C.UTF-8
make_repository "$second" 077 Pacific/Kiritimati es_UY.UTF-8
diff -r "$first" "$second" >"$work/diff" || fail "two makings differ:
$(cat "$work/diff")"
echo "ok: the same bytes twice: $(cd "$first" && find . -type f | LC_ALL=C sort | tr '\n' ' ')"

release=$(case "$(dpkg-deb --field "$deb" Version)" in *~deb13u*) echo trixie ;; *) echo bookworm ;; esac)
suite=$first/dists/$release
gpgv --keyring "$first/zumiras-archive-keyring.gpg" "$suite/InRelease" 2>"$work/gpgv.log" ||
  fail "InRelease does not verify with the repository's keyring: $(cat "$work/gpgv.log")"
gpgv --keyring "$first/zumiras-archive-keyring.gpg" "$suite/Release.gpg" "$suite/Release" 2>/dev/null ||
  fail "Release.gpg does not verify with the repository's keyring"
echo "ok: InRelease and Release.gpg verify with zumiras-archive-keyring.gpg"

changelog_date=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zumiras/changelog.Debian.gz |
  gzip -dc | dpkg-parsechangelog -l - -S Timestamp)
release_date=$(sed -n 's/^Date: //p' "$suite/Release")
[ "$(date -u -d "$release_date" +%s)" = "$changelog_date" ] ||
  fail "Release's Date: $release_date is not the changelog's $(date -u -R -d "@$changelog_date")"
echo "ok: Release is dated $release_date, the changelog's latest entry"

(cd "$suite" && awk '/^SHA256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' Release |
  sha256sum --quiet -c -) || fail "Release's SHA256 list does not match the indices"
packages=$suite/main/binary-$(dpkg-deb --field "$deb" Architecture)/Packages
[ "$(sed -n 's/^SHA256: //p' "$packages")" = "$(sha256sum <"$deb" | cut -d' ' -f1)" ] ||
  fail "$packages does not give the package's SHA256"
grep -qx "Suites: $release" "$first/zumiras-$release.sources" &&
  grep -qx "URIs: $url" "$first/zumiras-$release.sources" ||
  fail "zumiras-$release.sources names another suite or URL: $(cat "$first/zumiras-$release.sources")"
echo "ok: the indices, the package and zumiras-$release.sources agree"
