#!/usr/bin/env bash
# After `scripts/setup test`, the machine holds of the other architectures only
# what the cross builds need: the packages the set-up names
# (`scripts/setup cross-packages`) and what they depend on, none of what they
# merely recommend. And the `wine` command a contributor types runs this
# machine's own Wine, not one of another architecture under qemu-user.
set -euo pipefail
setup=$1
native=$(dpkg --print-architecture)

mapfile -t wanted < <("$setup" cross-packages)
if [ "${#wanted[@]}" -eq 0 ]; then
  echo "ok: the set-up installs nothing of another architecture on $native"
  exit 0
fi
# Everything the wanted packages may depend on, alternatives included.
allowed=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${wanted[@]}" 2>/dev/null | grep -v '^ ' | sort -u)
extra=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' |
  awk -v native="$native" '$1 ~ /^ii/ { split($2, p, ":"); if (p[2] != native && p[2] != "all") print $2 }' |
  sort -u | comm -23 - <(echo "$allowed"))
# An i386 Wine is a contributor's own choice, which Debian's wine offers.
extra=$(grep -v ':i386$' <<<"$extra" || true)
if [ -n "$extra" ]; then
  echo "FAIL: installed of another architecture, beyond what the cross builds need:"
  echo "$extra" | sed 's/^/  /'
  exit 1
fi
echo "ok: of other architectures, only the cross builds' packages and their dependencies" \
  "($(dpkg-query -W -f='${Architecture}\n' | grep -cvx -e "$native" -e all) packages)"

# /usr/bin/wine prefers /usr/lib/wine/wine, the 32-bit loader, where there is
# one: it must then be one this machine runs natively.
loader=/usr/lib/wine/wine
machine=
if [ -e "$loader" ]; then
  machine=$(LC_ALL=C readelf -h "$loader" | sed -n 's/^ *Machine: *//p')
  [[ $machine == *80386* || $machine == *X86-64* ]] ||
    { echo "FAIL: wine runs $loader, built for $machine"; exit 1; }
fi
[ -x /usr/lib/wine/wine64 ] || { echo "FAIL: no 64-bit Wine loader"; exit 1; }
echo "ok: wine runs this machine's own loaders (/usr/lib/wine/wine64${machine:+, and $loader for $machine})"
