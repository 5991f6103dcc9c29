#!/usr/bin/env bash
# The AppStream metainfo as the package installs it: appstreamcli finds nothing
# to report, not even pedantic hints, in the file alone and in the installed
# tree (where it also checks that the launchable desktop entry is there), but
# for the few tags that AppStream 0.16 (Debian 12) and 1.0 (Debian 13) judge
# differently, listed below. Every text has its Spanish translation, and the
# release it names is the package's, with the date of its changelog entry.
set -euo pipefail
deb=$1
app_id=$2

root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml

if [ ! -f "$metainfo" ]; then
  echo "FAIL: the package has no ${metainfo#"$root"}"
  exit 1
fi

# What one version of the validator reports and the other does not, as
# "tag" or "tag detail", the way appstreamcli prints it after the location.
validator=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
if dpkg --compare-versions "$validator" lt 1.0; then
  # <developer> came with AppStream 1.0; 0.16 reads <developer_name>.
  expected_issues=("unknown-tag developer")
else
  # <developer_name> stays for the readers of AppStream 0.16; and the project
  # has no homepage yet, so neither it nor the package names one.
  expected_issues=("developer-name-tag-deprecated" "url-homepage-missing")
fi

check() {
  local what=$1 report status=0 line issue unexpected=0 known known_warnings=0
  shift
  report=$("$@" 2>&1) || status=$?
  printf '%s\n' "$report"
  while IFS= read -r line; do
    [[ $line =~ ^\ *([EWIP]):\ [^\ ]+\ (.*)$ ]] || continue
    issue=${BASH_REMATCH[2]}
    known=0
    for expected in "${expected_issues[@]}"; do
      [ "$issue" = "$expected" ] && known=1
    done
    if [ "$known" -eq 1 ]; then
      echo "known to AppStream $validator: $issue"
      [ "${BASH_REMATCH[1]}" = W ] && known_warnings=$((known_warnings + 1))
    else
      unexpected=$((unexpected + 1))
    fi
  done <<<"$report"
  # appstreamcli fails on a warning: right only when the warning is a known one.
  if [ "$unexpected" -ne 0 ] || { [ "$status" -ne 0 ] && [ "$known_warnings" -eq 0 ]; }; then
    echo "FAIL: $what: status $status, $unexpected issues above not expected"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

check "appstreamcli validate" appstreamcli validate --no-net --pedantic --no-color "$metainfo"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net --pedantic --no-color "$root"

zcat "$root/usr/share/doc/zumiras/changelog.gz" >"$root/changelog"
# The package's version is the program's with the Debian revision and the
# release it is built for: 1.0.0.0-1~deb12u1 is release 1.0.0.0.
package_version=$(dpkg-deb --field "$deb" Version)
/usr/bin/python3 - "$metainfo" "$app_id" "${package_version%-*}" \
  "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" \
  "$(date -u -d "$(dpkg-parsechangelog -l "$root/changelog" -S Date)" +%F)" <<'EOF' || failures=$((failures + 1))
import sys
import xml.etree.ElementTree as ET

path, app_id, package_version, changelog_version, changelog_date = sys.argv[1:]
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
component = ET.parse(path).getroot()
failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    failures += not ok


def text(element):
    return " ".join("".join(element.itertext()).split())


check(component.findtext("id") == app_id, f"component id {component.findtext('id')}")

# Each text that has translations: an untranslated one in English, for every
# other language, and one in Spanish, in the same place and different from it.
spanish_texts = []
for parent in [component] + component.findall(".//description"):
    for tag in ("summary", "p"):
        untranslated = [e for e in parent.findall(tag) if LANG not in e.attrib]
        spanish = [e for e in parent.findall(tag) if e.get(LANG) == "es"]
        if not untranslated and not spanish:
            continue
        pairs = list(zip(untranslated, spanish))
        check(len(untranslated) == len(spanish) and all(text(u) != text(s) for u, s in pairs),
              f"<{parent.tag}>: {len(untranslated)} untranslated <{tag}>, {len(spanish)} in Spanish")
        spanish_texts += [text(s) for s in spanish]
accented = [t for t in spanish_texts if not t.isascii()]
check(bool(accented), f"the Spanish texts are written with their accents: {accented[0][:40] if accented else None}")

developer = component.find("developer")
check(developer is not None and developer.get("id") and developer.findtext("name"),
      "<developer> with an id and a name")
check(component.findtext("developer_name") == (developer.findtext("name") if developer is not None else None),
      "<developer_name>, for AppStream 0.16, names the same developer")

releases = component.findall("releases/release")
newest = releases[0] if releases else None
found = (newest.get("version"), newest.get("date")) if newest is not None else None
check(found == (package_version, changelog_date) and changelog_version == package_version,
      f"newest release {found}: package {package_version}, changelog {changelog_version} of {changelog_date}")
sys.exit(failures)
EOF

[ "$failures" -eq 0 ]
