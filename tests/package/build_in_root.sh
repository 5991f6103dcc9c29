#!/usr/bin/env bash
# Builds the program and its Debian package inside a build root of another
# Debian release (scripts/debian-root), against that release's own libraries:
# natively for the root's architecture, with Debian's cross toolchain
# (cmake/debian-<arch>.cmake) for the others. The checkout is bound into the
# root at its own path, so the build writes the same paths as one outside it.
#   usage: build_in_root.sh ROOT SOURCE-FOLDER BUILD-FOLDER ARCH PACKAGE
set -euo pipefail
root=$1
source_dir=$(realpath -- "$2")
build_dir=$3
arch=$4
deb=$5
debian_root=$source_dir/scripts/debian-root

mkdir -p -- "$build_dir" "$(dirname "$deb")"
build_dir=$(realpath -- "$build_dir")
deb=$(realpath -- "$(dirname "$deb")")/${deb##*/}
native=$("$debian_root" run "$root" dpkg --print-architecture)
toolchain=()
[ "$arch" = "$native" ] || toolchain=("-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/debian-$arch.cmake")

binds=(--bind "$source_dir")
for folder in "$build_dir" "$(dirname "$deb")"; do
  case "$folder/" in "$source_dir"/*) ;; *) binds+=(--bind "$folder") ;; esac
done
# cpack takes the packages' times from the last commit, as outside the root;
# the checkout may belong to someone other than the root's root user.
"$debian_root" run "$root" "${binds[@]}" env GIT_CONFIG_COUNT=1 \
  GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$source_dir" bash -euc '
    source_dir=$1 build_dir=$2 deb=$3
    shift 3
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUILD_TESTING=OFF "$@" >"$build_dir/configure.log" ||
      { cat "$build_dir/configure.log"; exit 1; }
    cmake --build "$build_dir" --target zumiras zumiras_gzipped_docs
    "$source_dir/tests/package/build_deb.sh" "$build_dir" "$deb"
  ' build-in-root "$source_dir" "$build_dir" "$deb" "${toolchain[@]}"
