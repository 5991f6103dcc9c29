#!/usr/bin/env bash
# Makes the Debian source package of the tree: the upstream tarball (every
# file but debian/), the Debian tarball and the .dsc, as a packager's
# `dpkg-source -b` makes them, into OUT-FOLDER. The same tree gives the same
# bytes whoever makes it, wherever, under any umask: the tarballs take the
# files in name order, owned by root, with normal modes and the changelog's
# latest date, as dpkg-source does for the Debian tarball.
#   usage: source_package.sh SOURCE-FOLDER OUT-FOLDER
# Prints the .dsc's path. The files are those of the git checkout (committed or
# not, ignored ones left out), or all of a tree without git.
set -euo pipefail
source_dir=$(realpath -- "$1")
out=$2

changelog=$source_dir/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
epoch=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
name=zumiras-$upstream

umask 022
mkdir -p -- "$out"
out=$(realpath -- "$out")
work=$(mktemp -d "$out/.source-package.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1 &&
  [ "$(git -C "$source_dir" rev-parse --show-toplevel)" -ef "$source_dir" ]; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard
else
  (cd "$source_dir" && find . -path ./build -prune -o ! -type d -printf '%P\0')
fi | (cd "$source_dir" && while IFS= read -r -d '' file; do
  # A file removed from the work tree but not yet from the index is gone.
  [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
done) | LC_ALL=C sort -z >"$work/files"

pack() {  # TARBALL: the files read on standard input, NUL-separated
  (cd "$source_dir" && tar --create --null --files-from=- --format=gnu --sort=name \
    --mtime="@$epoch" --clamp-mtime --owner=0 --group=0 --numeric-owner \
    --mode=u+rw,go=rX,a-s --transform="s,^,$name/," --show-transformed-names) |
    gzip -9n >"$1"
}
mkdir "$work/tree"
orig=$work/tree/zumiras_$upstream.orig.tar.gz
grep -zv '^debian/' "$work/files" | pack "$orig"
grep -z '^debian/' "$work/files" | pack "$work/debian.tar.gz"

# dpkg-source takes the Debian tarball's modes from the unpacked files.
tar -xzf "$orig" -C "$work/tree"
tar -xzf "$work/debian.tar.gz" -C "$work/tree"
(cd "$work/tree" && dpkg-source --build "$name" >"$work/dpkg-source.log") ||
  { cat "$work/dpkg-source.log"; exit 1; }
for file in "$orig" "$work/tree/zumiras_$version.debian.tar.xz" "$work/tree/zumiras_$version.dsc"; do
  mv -f -- "$file" "$out/"
done
echo "$out/zumiras_$version.dsc"
