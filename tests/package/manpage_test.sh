#!/usr/bin/env bash
# The manual pages as the package installs them, the English one and the
# Spanish one: each is UTF-8 and man formats it without a warning from groff
# or man, and the accented words come out of groff as they are written. man,
# looking in the package's manual tree alone, picks the Spanish page in a
# Spanish locale and the English one in any other.
set -euo pipefail
deb=$1

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
mkdir -m 700 "$work/home"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mandir=$root/usr/share/man

# A clean environment for man: no pager, no user settings, a fixed width.
run_man() {
  local locale=$1
  shift
  env -i LC_ALL="$locale" HOME="$work/home" PATH=/usr/bin:/bin MANPATH="$mandir" MANWIDTH=80 \
    MANPAGER=cat "$@"
}

#   page                locale to read it in
pages=(
  "man1/zumiras.1.gz C.UTF-8"
  "es/man1/zumiras.1.gz es_UY.UTF-8"
)
for case in "${pages[@]}"; do
  read -r page locale <<<"$case"
  file=$mandir/$page
  if [ ! -f "$file" ]; then
    fail "the package has no ${file#"$root"}"
    continue
  fi
  if zcat "$file" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
    echo "ok: ${file#"$root"} is UTF-8"
  else
    fail "${file#"$root"} is not UTF-8"
  fi
  status=0
  run_man "$locale" man --warnings -l "$file" >"$work/page.txt" 2>"$work/warnings" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/warnings" ]; then
    fail "man --warnings -l ${file#"$root"} in $locale: status $status, and:"
    cat "$work/warnings"
  else
    echo "ok: man --warnings -l ${file#"$root"} in $locale: no warning, $(wc -l <"$work/page.txt") lines"
  fi

  # Every word with a letter beyond ASCII, from the page's source text (its
  # comments left out), must be in the formatted page as it is.
  mapfile -t words < <(zcat "$file" | grep -av '^\.\\"' |
    LC_ALL=C.UTF-8 grep -oP '\w*[^\x00-\x7f]\w*' | sort -u)
  missing=()
  for word in "${words[@]}"; do
    LC_ALL=C.UTF-8 grep -qwF -- "$word" "$work/page.txt" || missing+=("$word")
  done
  if [ "${#missing[@]}" -ne 0 ]; then
    fail "${file#"$root"}: not in the formatted page as written: ${missing[*]}"
  else
    echo "ok: ${file#"$root"}: its ${#words[@]} words with accents come out as written"
  fi
done

# Which page "man zumiras" shows: man looks for a folder of the locale's
# language first (LANGUAGE before LC_ALL), then the untranslated one.
#   LANGUAGE  LC_ALL  page
lookups=(
  "- es_UY.UTF-8 es/man1/zumiras.1.gz"
  "es C.UTF-8 es/man1/zumiras.1.gz"
  "- C.UTF-8 man1/zumiras.1.gz"
  "- en_US.UTF-8 man1/zumiras.1.gz"
  "- de_DE.UTF-8 man1/zumiras.1.gz"
)
for case in "${lookups[@]}"; do
  read -r language locale page <<<"$case"
  language_env=()
  where="LANGUAGE unset, LC_ALL=$locale"
  if [ "$language" != - ]; then
    language_env=(LANGUAGE="$language")
    where="LANGUAGE=$language LC_ALL=$locale"
  fi
  found=$(run_man "$locale" "${language_env[@]}" man -w zumiras 2>&1 || true)
  if [ "$found" = "$mandir/$page" ]; then
    echo "ok: $where: man zumiras shows $page"
  else
    fail "$where: man zumiras shows '${found#"$mandir/"}', expected $page"
  fi
done

[ "$failures" -eq 0 ]
