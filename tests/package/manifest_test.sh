#!/usr/bin/env bash
# The package holds exactly what the install rules install: every file of the
# install manifest (cmake --install --prefix /usr of BUILD into a scratch
# DESTDIR), the same as the package's own build installed
# (PACKAGE.install-manifest, which tests/package/build_binary_package.sh
# keeps), and besides them only Debian's own files, the changelog and the
# lintian overrides, and only the folders those files need. Everything goes under the prefix. Every file is the install's
# byte for byte but the program, which the package's build built anew.
#   usage: manifest_test.sh BUILD PACKAGE
set -euo pipefail
build=$1
deb=$2
debian_files=$(printf '%s\n' /usr/share/doc/zumiras/changelog.Debian.gz /usr/share/lintian/overrides/zumiras)

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$work/dest cmake --install "$build" --prefix /usr --strip >/dev/null
sort "$build/install_manifest.txt" >"$work/manifest"
[ -s "$work/manifest" ] || { echo "FAIL: empty install manifest"; exit 1; }

outside=$(grep -v '^/usr/' "$work/manifest" || true)
[ -z "$outside" ] && echo "ok: every installed file is under /usr" || fail "installed outside /usr: $outside"

(cd "$work/dest" && find . ! -type d | sed 's:^\.::' | sort) >"$work/written"
if cmp -s "$work/manifest" "$work/written"; then
  echo "ok: the install wrote the $(wc -l <"$work/manifest") files of its manifest and nothing else"
else
  fail "the install wrote files its manifest does not list:"
  diff "$work/manifest" "$work/written" || true
fi

# The package's build installed into debian/zumiras, wherever it built.
sed 's:^.*/debian/zumiras/:/:' "${deb%.deb}.install-manifest" | sort >"$work/package-manifest"
if cmp -s "$work/manifest" "$work/package-manifest"; then
  echo "ok: the package's build installed the same files"
else
  fail "the package's build installed other files (< here, > the package's build):"
  diff "$work/manifest" "$work/package-manifest" || true
fi

# dpkg -c: permissions, owner, size, date, time, ./path
dpkg -c "$deb" >"$work/listing"
awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' "$work/listing" | sort >"$work/packaged"
if sort - "$work/manifest" <<<"$debian_files" | cmp -s - "$work/packaged"; then
  echo "ok: dpkg -c lists exactly the files of the install manifest and Debian's:" $debian_files
else
  fail "dpkg -c and the install manifest with Debian's files differ (< expected, > package):"
  sort - "$work/manifest" <<<"$debian_files" | diff - "$work/packaged" || true
fi

awk '$1 ~ /^d/ {sub(/^\./, "", $6); sub(/\/$/, "", $6); if ($6 != "") print $6}' "$work/listing" |
  sort >"$work/packaged-dirs"
while read -r file; do
  dir=${file%/*}
  while [ -n "$dir" ]; do
    echo "$dir"
    dir=${dir%/*}
  done
done < <(cat "$work/manifest" - <<<"$debian_files") | sort -u >"$work/needed-dirs"
if cmp -s "$work/needed-dirs" "$work/packaged-dirs"; then
  echo "ok: the package's folders are just those its files need"
else
  fail "folders differ (< needed, > packaged):"
  diff "$work/needed-dirs" "$work/packaged-dirs" || true
fi

not_root=$(awk '$2 != "root/root" {print $6}' "$work/listing")
[ -z "$not_root" ] && echo "ok: everything is owned by root/root" || fail "not owned by root: $not_root"

mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
while read -r file; do
  [ "$file" != /usr/bin/zumiras ] || continue
  cmp -s "$work/dest$file" "$work/deb$file" || fail "$file differs between the install and the package"
done <"$work/manifest"
[ "$failures" -eq 0 ] && echo "ok: every packaged file but the program is the installed one, byte for byte"

[ "$failures" -eq 0 ]
