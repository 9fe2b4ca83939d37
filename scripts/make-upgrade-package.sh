#!/usr/bin/env bash
# Makes an upgrade package of the installed programs for the reference backend's object storage:
#   scripts/make-upgrade-package.sh [-k <private key>] <program dir> <packages dir> [version]
# <program dir> is the program folder of an install tree, the one the Debian package is made of:
#   cmake --install build --prefix /tmp/kv-install && scripts/make-upgrade-package.sh /tmp/kv-install/lib/kiravo ...
# The ZIP holds everything in that folder at its top level plus upgrade-marker.txt, so an upgraded
# installation can be told apart from the one it replaced. With -k (an Ed25519 private key in PEM, as made by
# `openssl genpkey -algorithm ed25519`) the package is signed: X.zip.sig beside X.zip holds the detached
# signature of X.zip's bytes in base64, which the upgrader checks against kiravo.cfg's "upgradeKey".
set -euo pipefail
usage() {
    echo "usage: $0 [-k <private key>] <installed dir> <packages dir> [version]" >&2
    exit 2
}
KEY=
while getopts "k:" opt; do
    case "$opt" in
        k) KEY=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
if [ -n "$KEY" ] && [ ! -r "$KEY" ]; then
    echo "Cannot read the signing key $KEY." >&2
    exit 1
fi
SRC=$1
OUT=$2
VERSION=${3:-1.0.2}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# Whatever the install put there; never an earlier package's marker, nor a configuration file (an
# upgrade must not replace the installation's own).
if [ ! -d "$SRC" ] || [ -z "$(ls -A "$SRC")" ]; then
    echo "No programs in $SRC to package." >&2
    exit 1
fi
cp -a "$SRC/." "$stage/"
rm -f "$stage/upgrade-marker.txt" "$stage/kiravo.cfg"
printf 'KIRAVO upgrade %s, packaged %s\n' "$VERSION" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" > "$stage/upgrade-marker.txt"

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
package="$OUT/KIRAVO-$VERSION.zip"
rm -f "$package.part" "$package.sig.part"
(cd "$stage" && zip -q -r "$package.part" .)
if [ -n "$KEY" ]; then
    openssl pkeyutl -sign -rawin -inkey "$KEY" -in "$package.part" -out "$stage/signature"
    openssl base64 -A -in "$stage/signature" -out "$package.sig.part"
fi
# Renamed when complete, so the server never offers half a package or half a signature; the
# signature first, so a package is never offered without the one that belongs to it.
if [ -n "$KEY" ]; then
    mv -f "$package.sig.part" "$package.sig"
else
    # A signature of an earlier package would only make signed clients refuse this one.
    rm -f "$package.sig"
fi
mv -f "$package.part" "$package"
echo "Upgrade package: $package${KEY:+ (signed: $package.sig)}"
