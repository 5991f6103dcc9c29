#!/usr/bin/env bash
# The Windows installer under Wine's own msiexec, in a fresh prefix (a copy of
# the tests' session's, into which nothing is installed) with a Wine session
# of its own:
#   installer_test.sh MSI ZUMIRAS_EXE PROGRAM_TESTS_EXE
# It is a per-user package; it installs the release's zumiras.exe into
# %LOCALAPPDATA%\Programs\Zumiras, a Start menu shortcut to it with its icon
# and no desktop shortcut, and an entry in Settings > Apps; the installed
# program runs; the same version again changes nothing; a later version
# replaces it, one whose fourth field alone is higher too; uninstalling leaves
# the prefix as it was.
set -euo pipefail
msi=$(realpath -- "$1")
exe=$(realpath -- "$2")
program_tests=$(realpath -- "$3")
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
home=${ZUMIRAS_WINE_HOME:?the tests set it}

# A Wine session of its own, on an X server of its own, so that nothing of
# this one (its server, its desktop window) meets the other tests' session.
work=$(mktemp -d)
cleanup() {
  ZUMIRAS_WINE_HOME=$work "$here/wine-session" stop
  rm -rf -- "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cp -a -- "$home/prefix" "$work/prefix"
export ZUMIRAS_WINE_HOME=$work
"$here/wine-session" start
wine() { "$here/wine-run" "$@"; }
windows_path() { echo "Z:${1//\//\\}"; }
user=$(find "$work/prefix/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public -printf '%f\n')
profile=$work/prefix/drive_c/users/$user
installed=$profile/AppData/Local/Programs/Zumiras/zumiras.exe
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zumiras.lnk"
property_of() { msiinfo export "$1" Property | tr -d "\r" | awk -v name="$2" '$1 == name {print $2}'; }
product=$(property_of "$msi" ProductCode)
version=$(property_of "$msi" ProductVersion)

# --- The package as Windows Installer reads it.
summary=$(msiinfo suminfo "$msi")
words=$(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$summary")
[ $((words & 8)) -ne 0 ] || fail "the package asks for elevated privileges (word count $words)"
grep -qx 'Template: x64;3082' <<<"$summary" || fail "not an x64 package in Spanish: $summary"
! msiinfo export "$msi" Property | grep -q '^ALLUSERS' || fail "the package sets ALLUSERS"
echo "ok: a per-user x64 package that needs no administrator, product $product"

# Everything in the prefix: its files, and its registry's values, each with
# its key. Left out: what Wine writes anew of the machine as a program starts
# (the fonts it finds; its devices' records under HKLM\System and
# HKLM\Hardware, where no installer of an application writes), and Windows
# Installer's own records, which every Windows has and which it updates on
# each run (the product's sources; its folders and its lists of features,
# products, components and upgrade codes, left empty).
listing() {
  # Wine's system processes (services.exe, rpcss.exe, svchost.exe) end in
  # their own time once the last program has; on a busy machine that took
  # minutes. Ended here, the server saves the registry as it goes.
  WINEPREFIX=$work/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$work/prefix timeout 60 /usr/lib/wine/wineserver -w ||
    fail "Wine's server for the test's prefix did not end within 60 s"
  (cd "$work/prefix" && find drive_c -mindepth 1 | LC_ALL=C sort) |
    grep -Ev '^drive_c/(windows/Installer|users/[^/]*/AppData/Roaming/Microsoft/Installer)$'
  for hive in system.reg user.reg userdef.reg; do
    awk -v hive="$hive" '
      /^#/ || /^;;/ || /^WINE REGISTRY/ || /^$/ {next}
      /^\[/ {key = $0; sub(/\] [0-9]+$/, "]", key); print hive ": " key; next}
      {print hive ": " key " " $0}' "$work/prefix/$hive"
  done | grep -Fv -e '\\usr\\share\\fonts\\' -e 'system.reg: [System\\' -e 'system.reg: [Hardware\\' |
    grep -Ev 'Installer..(Products..[0-9A-F]+..SourceList|(Features|Products|UpgradeCodes)\]$|UserData..[^]]*..(Components|Products)\]$)'
}
wine cmd /c exit 0
listing >"$work/before"

# The Uninstall key, "name version publisher", for a product: Windows keeps a
# per-user product's under HKCU, Wine's msiexec under HKLM.
uninstall_entry() {
  local root entry
  for root in HKCU HKLM; do
    entry=$(wine reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" 2>/dev/null |
      tr -d '\r') || continue
    echo "$(awk '$1 == "DisplayName" {print $3}' <<<"$entry")" \
      "$(awk '$1 == "DisplayVersion" {print $3}' <<<"$entry")" \
      "$(sed -n 's/^ *Publisher *REG_SZ *//p' <<<"$entry")" \
      "$(awk '$1 == "NoModify" || $1 == "NoRepair" {print $1 "=" $3}' <<<"$entry" | paste -sd,)"
    return 0
  done
  return 1
}
# How many Settings > Apps entries are named Zumiras.
entries_named_zumiras() {
  local root
  for root in HKCU HKLM; do
    wine reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null |
      tr -d '\r' | grep -cE '^ *DisplayName +REG_SZ +Zumiras$' || true
  done | awk '{n += $1} END {print n}'
}

# --- Installed, for this user.
wine msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$work/install.log")" ||
  fail "msiexec /i failed: $(tail -n 20 "$work/install.log")"
cmp -- "$exe" "$installed" || fail "no copy of the release's zumiras.exe at $installed"
[ -f "$shortcut" ] || fail "no Start menu shortcut at $shortcut"
# A shell link holds its target as a list of names, and its icon's path, in
# UTF-16: read here a line each, and joined with backslashes.
link_text=$(strings -e l "$shortcut" | paste -sd'\\')
grep -qi 'AppData\\Local\\Programs\\Zumiras\\zumiras.exe' <<<"$link_text" ||
  fail "the shortcut does not point to the installed program: $link_text"
grep -qiF "Installer\\$product\\zumiras.ico" <<<"$link_text" ||
  fail "the shortcut has not the program's icon: $link_text"
! find "$work/prefix/drive_c/users" -ipath '*desktop*' -iname '*zumiras*' | grep -q . ||
  fail "the installer put a shortcut on the desktop"
entry=$(uninstall_entry "$product") || fail "no Settings > Apps entry for $product"
[ "$entry" = "Zumiras $version Zumiras developers NoModify=0x1,NoRepair=0x1" ] ||
  fail "Settings > Apps entry: $entry"
! grep -Eq 'Return value 3|^Error|error [0-9]+' "$work/install.log" ||
  fail "msiexec's log reports errors: $(grep -E 'Return value 3|^Error|error [0-9]+' "$work/install.log")"
echo "ok: installed at ${installed#"$work/prefix/"}, the same bytes as zumiras.exe; the Start" \
  "menu shortcut points to it, with its icon; no desktop shortcut; Settings > Apps: $entry"
listing >"$work/installed"

# --- The installed program, started from the shortcut's target.
program_starts() {
  wine "$program_tests" --gtest_filter='Program.ShowsZumiAndEndsWithStatusZero' \
    --program="C:\\users\\$user\\AppData\\Local\\Programs\\Zumiras\\zumiras.exe" >"$work/program.log" 2>&1 ||
    fail "the installed program $1: $(cat "$work/program.log")"
}
program_starts "$version"
echo "ok: the installed program shows its 337x155 window and ends on \"Salir\" with status 0"

# --- The same version again changes nothing.
wine msiexec /i "$(windows_path "$msi")" /qn || fail "installing the same version again failed"
listing | diff -u "$work/installed" - >"$work/diff" ||
  fail "installing the same version again changed the prefix: $(head -n 40 "$work/diff")"
echo "ok: installing the same version again changes nothing"

# --- A later version replaces it. Windows Installer compares only the first
# three fields of a product's version, so a later fourth field alone is tried
# first, then a later third. Each later program is the release's with its
# version record saying so, so that the installed file shows which was kept.

# The fixed part of a Windows program's version record, the file version
# Explorer's Properties shows: `version_record EXE` prints it, and
# `version_record EXE VERSION COPY` writes a copy of EXE of that version.
version_record() {
  python3 - "$@" <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
record = data.index("VS_VERSION_INFO".encode("utf-16-le"))
versions = data.index(struct.pack("<I", 0xFEEF04BD), record) + 8  # after the signature and its own version
if len(sys.argv) == 2:
    most, least = struct.unpack_from("<II", data, versions)
    print(f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}")
else:
    major, minor, build, revision = map(int, sys.argv[2].split("."))
    # The file version, then the product version, as the release's have them alike.
    struct.pack_into("<IIII", data, versions, *[major << 16 | minor, build << 16 | revision] * 2)
    open(sys.argv[3], "wb").write(data)
PYTHON
}
entries_listed_by_wine() { wine uninstaller --list | tr -d '\r' | grep -c '|||Zumiras$' || true; }
# Installs version $1 over $2, and leaves its product code in $latest.
upgrade_to() {
  local later=$1 earlier=$2 later_exe=$work/zumiras-$1.exe later_msi=$work/zumiras-$1.msi
  version_record "$exe" "$later" "$later_exe"
  "$here/../../scripts/make-msi" "$later" "$later_exe" "$here/../../resources/zumiras.ico" "$later_msi"
  wine msiexec /i "$(windows_path "$later_msi")" /qn /l*v "$(windows_path "$work/upgrade.log")" ||
    fail "upgrading $earlier to $later failed: $(tail -n 20 "$work/upgrade.log")"
  latest=$(property_of "$later_msi" ProductCode)
  entry=$(uninstall_entry "$latest") || fail "after upgrading $earlier to $later, no Settings > Apps entry for $later"
  [[ $entry == "Zumiras $later "* ]] || fail "after upgrading $earlier to $later, Settings > Apps: $entry"
  local entries listed copies shortcuts
  entries=$(entries_named_zumiras)
  listed=$(entries_listed_by_wine)
  [ "$entries $listed" = "1 1" ] ||
    fail "after upgrading $earlier to $later, $entries Uninstall keys named Zumiras and $listed in Wine's" \
      "list of programs: $(wine uninstaller --list | tr -d '\r' | paste -sd' ')"
  copies=$(find "$work/prefix/drive_c" -iname zumiras.exe | wc -l)
  [ "$copies" = 1 ] || fail "after upgrading $earlier to $later, $copies copies of zumiras.exe"
  cmp -s -- "$later_exe" "$installed" ||
    fail "after upgrading $earlier to $later, the installed program is version $(version_record "$installed")"
  shortcuts=$(find "$work/prefix/drive_c" -iname 'zumiras*.lnk' | wc -l)
  [ "$shortcuts" = 1 ] || fail "after upgrading $earlier to $later, $shortcuts Start menu shortcuts"
  program_starts "$later"
  echo "ok: version $later replaced $earlier: one entry in Settings > Apps ($entry), one" \
    "zumiras.exe, of version $(version_record "$installed"), which starts, and one shortcut"
}

IFS=. read -r major minor build revision <<<"$version"
[ "$(version_record "$exe")" = "$version" ] ||
  fail "zumiras.exe is version $(version_record "$exe"), its installer $version"
later_revision=$major.$minor.$build.$((revision + 1))
later_build=$major.$minor.$((build + 1)).0
upgrade_to "$later_revision" "$version"
upgrade_to "$later_build" "$later_revision"

# --- An earlier version's installer refuses, and changes nothing.
listing >"$work/upgraded"
status=0
wine msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$work/downgrade.log")" || status=$?
# 1603, a fatal error, as Linux passes on an exit status: its low byte.
[ "$status" = $((1603 % 256)) ] ||
  fail "installing $version over $later_build: exit status $status, not 1603's low byte (a fatal error)"
# Wine's log names what it found, not the message a user is shown.
grep -qF "WIX_DOWNGRADE_DETECTED = $latest" "$work/downgrade.log" ||
  fail "installing $version over $later_build did not find the later one: $(tail -n 20 "$work/downgrade.log")"
listing | diff -u "$work/upgraded" - >"$work/diff" ||
  fail "installing $version over $later_build changed the prefix: $(head -n 40 "$work/diff")"
echo "ok: the installer of $version refuses to replace $later_build, and changes nothing"

# --- Uninstalled: the prefix as it was.
wine msiexec /x "$latest" /qn || fail "msiexec /x failed"
listing | diff -u "$work/before" - >"$work/diff" ||
  fail "after uninstalling, the prefix differs: $(head -n 40 "$work/diff")"
echo "ok: uninstalled: every file, folder, shortcut and registry value it added is gone"
