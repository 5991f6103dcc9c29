#!/usr/bin/env bash
# Every program of a 32-bit build counts time in 64 bits: none imports a glibc
# function of 32-bit time_t, timespec, timeval or struct stat, which fail or
# wrap from 2038-01-19 03:14:08 UTC. Which those are is read from the
# architecture's own glibc: since 2.34 each has a 64-bit twin there, which a
# program built with _TIME_BITS=64 imports instead (__clock_gettime64 for
# clock_gettime, __localtime64_r for localtime_r, __stat64_time64 for stat and
# stat64, __fcntl_time64 for fcntl and fcntl64).
#   usage: time_imports_test.sh READELF LIBC FOLDER|PACKAGE
# Checks every ELF program in FOLDER and below, but CMake's own probes, or in
# the Debian package PACKAGE.
set -euo pipefail
readelf=$1
libc=$2
folder=$3
if [[ $folder == *.deb ]]; then
  unpacked=$(mktemp -d)
  trap 'rm -rf -- "$unpacked"' EXIT
  dpkg-deb -x "$folder" "$unpacked"
  folder=$unpacked
fi

fail() {
  echo "FAIL: $*"
  exit 1
}

symbols() {  # file UND|defined: names alone, without their versions
  "$readelf" --dyn-syms -W "$1" |
    awk -v want="$2" 'NF >= 8 && ($7 == "UND") == (want == "UND") { sub(/@.*/, "", $8); print $8 }' |
    sort -u
}

# The twins, then the 32-bit names each stands for, of those glibc has.
twins=$("$readelf" --dyn-syms -W "$libc" | awk '$7 != "UND" && $8 ~ /@@?GLIBC_2\.34$/ {
  sub(/@.*/, "", $8); print $8 }' | grep -E '^__.*(64|64_r|_time64)$' | sort -u)
[ -n "$twins" ] || fail "$libc has no 64-bit time functions: is it a 32-bit glibc of 2.34 or later?"
old_names=$(comm -12 <(symbols "$libc" defined) <(sed -E 's/^_+//' <<<"$twins" | while read -r twin; do
  case $twin in
    *_time64)
      name=${twin%_time64}
      echo "$name"
      [[ $name == *64* ]] && echo "${name/64/}" || echo "${name}64"
      ;;
    *64_r) echo "${twin%64_r}_r" ;;
    *) echo "${twin%64}" ;;
  esac
done | sort -u))
echo "ok: $libc has $(wc -l <<<"$twins") 64-bit time functions, for $(wc -l <<<"$old_names") 32-bit names"

programs=()
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && programs+=("$file")
done < <(find "$folder" -name CMakeFiles -prune -o -type f -perm -u+x -print0 | sort -z)
[ "${#programs[@]}" -gt 0 ] || fail "no program in $folder"

failed=0
for program in "${programs[@]}"; do
  name=${program#"$folder"/}
  used=$(symbols "$program" UND)
  old=$(comm -12 <(echo "$old_names") <(echo "$used") | tr '\n' ' ')
  new=$(comm -12 <(echo "$twins") <(echo "$used") | tr '\n' ' ')
  if [ -n "$old" ]; then
    echo "FAIL: $name imports 32-bit time functions: $old"
    failed=1
  else
    echo "ok: $name imports ${new:-no time function}"
  fi
done
exit "$failed"
