#!/usr/bin/env bash
# The desktop entry as the package installs it: clean for desktop-file-validate
# (not even a hint), named after the application id, starting a program the
# package installs, with an icon the package puts in the hicolor theme.
set -euo pipefail
deb=$1
app_id=$2

root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

entries=("$root"/usr/share/applications/*.desktop)
if [ "${#entries[@]}" -ne 1 ] || [ "${entries[0]}" != "$root/usr/share/applications/$app_id.desktop" ]; then
  fail "expected usr/share/applications/$app_id.desktop alone, found: ${entries[*]#"$root"}"
  exit 1
fi
entry=${entries[0]}

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
if [ -n "$report" ]; then
  fail "desktop-file-validate says:"
  printf '%s\n' "$report"
else
  echo "ok: desktop-file-validate has nothing to say"
fi

value() { sed -n "s/^$1=//p" "$entry"; }

exec_line=$(value Exec)
program=${exec_line%% *}
if [[ $program == */* ]]; then
  fail "Exec=$exec_line names a path; the menu should find the program on PATH"
elif [ -x "$root/usr/bin/$program" ]; then
  echo "ok: Exec=$exec_line starts usr/bin/$program"
else
  fail "Exec=$exec_line but the package has no usr/bin/$program"
fi

[ "$(value Icon)" = "$app_id" ] && echo "ok: Icon=$app_id" || fail "Icon=$(value Icon), expected $app_id"
for size in 16 32 48; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [ ! -f "$icon" ]; then
    fail "no ${icon#"$root"}"
  elif [ "$(identify -format '%wx%h' "$icon")" != "${size}x${size}" ]; then
    fail "${icon#"$root"} is $(identify -format '%wx%h' "$icon")"
  else
    echo "ok: ${icon#"$root"}"
  fi
done
svg=$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg
[ -f "$svg" ] && echo "ok: ${svg#"$root"}" || fail "no ${svg#"$root"}"

categories=$(value Categories)
[[ ";$categories" == *";HamRadio;"* ]] && echo "ok: Categories=$categories" ||
  fail "Categories=$categories has no HamRadio"
[ "$(value Terminal)" = false ] || fail "Terminal=$(value Terminal), expected false"

[ "$failures" -eq 0 ]
