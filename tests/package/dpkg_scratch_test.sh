#!/usr/bin/env bash
# Installs the package with dpkg into a scratch root (never into this system),
# installs it again over itself, removes it and purges it. After each install
# the files on disk are exactly those dpkg -c lists; after removal nothing of
# it is left. The scratch root has none of the dependencies, hence
# --force-depends.
set -euo pipefail
deb=$1

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
log=$work/dpkg.log
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The dependency complaints that --force-depends lets through are expected;
# dpkg's messages are shown only when it fails.
scratch_dpkg() {
  dpkg --root="$root" --admindir="$admin" --log="$log" --force-not-root --force-depends \
    "$@" 2>"$work/stderr" || { cat "$work/stderr"; return 1; }
}

# What the scratch root holds besides dpkg's own records.
tree() {
  (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sed 's:^\.::' | grep . | sort)
}
before=$(tree)
packaged=$(dpkg -c "$deb" | awk '{sub(/^\./, "", $6); sub(/\/$/, "", $6); if ($6 != "") print $6}' |
  sort)
expected=$(printf '%s\n%s\n' "$before" "$packaged" | sort -u)

check_installed() {
  local when=$1 status
  status=$(scratch_dpkg --status zumiras 2>/dev/null | sed -n 's/^Status: //p')
  [ "$status" = "install ok installed" ] || fail "$when: dpkg status '$status'"
  if [ "$(tree)" = "$expected" ]; then
    echo "ok: $when: the scratch root holds exactly the package's files"
  else
    fail "$when: the scratch root differs from dpkg -c (< expected, > on disk):"
    diff <(printf '%s\n' "$expected") <(tree) || true
  fi
  local listed
  listed=$(scratch_dpkg --listfiles zumiras | grep -v '^/\.$' | sort)
  [ "$listed" = "$packaged" ] || fail "$when: dpkg -L does not list what dpkg -c lists"
}

check_gone() {
  local when=$1
  if [ "$(tree)" = "$before" ]; then
    echo "ok: $when: nothing of the package is left"
  else
    fail "$when: stray files (< before install, > now):"
    diff <(printf '%s\n' "$before") <(tree) || true
  fi
}

scratch_dpkg --install "$deb" >/dev/null
check_installed "first install"
scratch_dpkg --install "$deb" >/dev/null
check_installed "installed again over itself"
scratch_dpkg --remove zumiras >/dev/null
check_gone "after remove"
# The package has no configuration files, so removing it leaves nothing to
# purge; purging must still succeed and leave nothing behind.
scratch_dpkg --purge zumiras >/dev/null
check_gone "after purge"
if scratch_dpkg --status zumiras >/dev/null 2>&1; then
  fail "dpkg still knows the package after purge"
fi
leftover=$(find "$admin/info" -name 'zumiras.*')
[ -z "$leftover" ] && echo "ok: dpkg keeps no record of it after purge" || fail "left in dpkg's records: $leftover"
grep -q ' install zumiras:' "$log" && grep -q ' remove zumiras:' "$log" ||
  fail "the scratch dpkg log does not record the install and the removal"

[ "$failures" -eq 0 ]
