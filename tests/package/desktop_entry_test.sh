#!/usr/bin/env bash
# The desktop entry as the package installs it: clean for desktop-file-validate
# (not even a hint), named after the application id, starting a program the
# package installs, with an icon the package puts in the hicolor theme. GLib,
# which reads it for GNOME, Xfce, Cinnamon and MATE, shows its texts in Spanish
# in a Spanish locale, accents included, and in English in any other.
set -euo pipefail
deb=$1
app_id=$2
here=$(dirname "$0")

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
root=$work/root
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
# The key exactly, translations being keys of their own ("Comment[es]").
value_of() { awk -v key="$1=" 'index($0, key) == 1 {print substr($0, length(key) + 1); exit}' "$entry"; }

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

# The texts GLib gives a menu, in a locale set as a desktop session sets it:
# LANGUAGE, LC_ALL (GLib looks at LANGUAGE first). A table of cases:
#   LANGUAGE  LC_ALL  which texts
locale_cases=(
  "es es_UY.UTF-8 es"
  "- es_UY.UTF-8 es"
  "en en_US.UTF-8 untranslated"
  "- C.UTF-8 untranslated"
  "- de_DE.UTF-8 untranslated"
)
texts=(Name GenericName Comment Keywords)
for key in "${texts[@]}"; do
  [ -n "$(value_of "$key")" ] && [ -n "$(value_of "$key[es]")" ] || fail "$key= or $key[es]= is missing"
done
mkdir -m 700 "$work/home" "$work/runtime"
available=$(locale -a | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
for case in "${locale_cases[@]}"; do
  read -r language lc_all which <<<"$case"
  normal=$(tr '[:upper:]' '[:lower:]' <<<"$lc_all" | sed 's/utf-8/utf8/')
  if ! grep -qxF "$normal" <<<"$available"; then
    fail "the locale $lc_all is missing (scripts/setup test generates it)"
    continue
  fi
  language_env=()
  where="LANGUAGE unset, LC_ALL=$lc_all"
  if [ "$language" != - ]; then
    language_env=(LANGUAGE="$language")
    where="LANGUAGE=$language LC_ALL=$lc_all"
  fi
  # The scratch root's bin on PATH: GLib takes an entry only if its Exec is found.
  if ! shown=$(env -i "${language_env[@]}" LC_ALL="$lc_all" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_DATA_DIRS="$root/usr/share" \
    PATH="$root/usr/bin:/usr/bin:/bin" "$here/desktop_entry_texts.py" "$entry" 2>&1); then
    fail "$where: $shown"
    continue
  fi
  for key in "${texts[@]}"; do
    got=$(sed -n "s/^$key=//p" <<<"$shown")
    untranslated=$(value_of "$key")
    spanish=$(value_of "$key[es]")
    [ -n "$untranslated" ] && [ -n "$spanish" ] || continue
    if [ "$which" = es ]; then want=$spanish; else want=$untranslated; fi
    if [ "$got" = "$want" ]; then
      echo "ok: $where: $key: $got"
    else
      fail "$where: $key is '$got', expected the $which '$want'"
    fi
  done
done

# The untranslated texts are English, the Spanish ones are written with their
# accents, and each one GLib has to pick between says something of its own.
for key in GenericName Comment; do
  [ "$(value_of "$key")" != "$(value_of "$key[es]")" ] ||
    fail "$key and $key[es] are the same: '$(value_of "$key")'"
done
LC_ALL=C.UTF-8 grep -qP '^[\x20-\x7e]+$' <<<"$(value_of Comment)" ||
  fail "Comment is not plain English: $(value_of Comment)"
spanish_texts=$(for key in "${texts[@]}"; do value_of "$key[es]"; done)
if LC_ALL=C.UTF-8 grep -qP '[^\x00-\x7f]' <<<"$spanish_texts"; then
  echo "ok: the Spanish texts have their accents"
else
  fail "the Spanish texts have no accent at all: $spanish_texts"
fi

[ "$failures" -eq 0 ]
