#!/usr/bin/env bash
# Makes an upgrade package of the installed programs for the reference backend's object storage:
#   scripts/make-upgrade-package.sh <installed dir> <packages dir> [version]
# The ZIP holds the programs at its top level plus upgrade-marker.txt, so an upgraded installation can
# be told apart from the one it replaced.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 <installed dir> <packages dir> [version]" >&2
    exit 2
fi
SRC=$1
OUT=$2
VERSION=${3:-1.0.2}
PROGRAMS=(KIRAVO KIRAVO.rcc KvUpgradeProcess MeetingSdk libmeeting_sdk_agent.so)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
found=0
for f in "${PROGRAMS[@]}"; do
    if [ -e "$SRC/$f" ]; then
        cp -p "$SRC/$f" "$stage/$f"
        found=1
    fi
done
if [ "$found" = 0 ]; then
    echo "No programs in $SRC to package." >&2
    exit 1
fi
printf 'KIRAVO upgrade %s, packaged %s\n' "$VERSION" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" > "$stage/upgrade-marker.txt"

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
package="$OUT/KIRAVO-$VERSION.zip"
rm -f "$package.part"
(cd "$stage" && zip -q -r "$package.part" .)
# Renamed when complete, so the server never offers half a package.
mv -f "$package.part" "$package"
echo "Upgrade package: $package"
