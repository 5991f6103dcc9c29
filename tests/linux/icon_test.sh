#!/usr/bin/env bash
# The application icon holds exactly six images: 16, 32 and 48 pixels square,
# each in 16 colours (4 bits) and in 256 colours (8 bits), with transparency masks.
set -euo pipefail
icon=$1

listed=$(icotool --list "$icon" | sed -E 's/--index=[0-9]+ //' | sort)
expected=$(for size in 16 32 48; do
  echo "--icon --width=$size --height=$size --bit-depth=4 --palette-size=16"
  echo "--icon --width=$size --height=$size --bit-depth=8 --palette-size=256"
done | sort)
if [ "$listed" != "$expected" ]; then
  printf 'FAIL: %s holds\n%s\nexpected\n%s\n' "$icon" "$listed" "$expected"
  exit 1
fi

# Every image really is transparent somewhere: its mask is not empty.
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
icotool --extract --output="$work" "$icon"
for image in "$work"/*.png; do
  opaque=$(convert "$image" -alpha extract -format '%[fx:mean]' info:)
  if ! awk -v m="$opaque" 'BEGIN { exit !(m > 0.05 && m < 0.95) }'; then
    echo "FAIL: $(basename "$image") is ${opaque} opaque: its mask is missing or empty"
    exit 1
  fi
done
echo "ok: six images with masks in $icon"
