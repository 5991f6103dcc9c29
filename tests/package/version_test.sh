#!/usr/bin/env bash
# The release's version has one home, project(VERSION) in CMakeLists.txt, and
# every file that names the release agrees with it: the Debian source
# package's upstream version (its changelog's latest entry, without the
# Debian revision), the upstream changelog, the AppStream metadata's latest
# release, the manual pages and the Windows program's manifest.
#   usage: version_test.sh VERSION SOURCE-FOLDER
set -euo pipefail
version=$1
cd "$2"

status=0
agrees() {  # WHERE VERSION-FOUND-THERE
  if [ "$2" = "$version" ]; then
    echo "ok: $1: $2"
  else
    echo "FAIL: $1 names version '$2', but project(VERSION) is $version"
    status=1
  fi
}

debian=$(dpkg-parsechangelog -l debian/changelog -S Version)
debian=${debian#*:}
agrees "debian/changelog's upstream version" "${debian%-*}"
agrees packaging/linux/changelog "$(sed -n '1s/^zumiras (\([^)]*\)).*/\1/p' packaging/linux/changelog)"
metainfo=$(ls packaging/linux/*.metainfo.xml)
agrees "$metainfo's latest release" \
  "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
for page in packaging/linux/zumiras.1 packaging/linux/zumiras.es.1; do
  agrees "$page" "$(sed -n 's/^\.TH .*"Zumiras \([^"]*\)".*/\1/p' "$page")"
done
agrees resources/zumiras.manifest \
  "$(sed -n 's/.*<assemblyIdentity .*name="Zumiras" version="\([^"]*\)".*/\1/p' resources/zumiras.manifest)"
exit "$status"
