#!/usr/bin/env bash
# Sets everything up, builds, installs (cmake --install into build/install/, the tree the Debian package
# is made of) and copies the programs into build/run/, starts the reference backend
# kv-devserver and runs the client from build/run/ against it. The server stops when the client ends
# (after an upgrade: when the upgrader and the restarted client have ended) or when this script is
# interrupted. Arguments go to the client.
#   KV_DEVSERVER_PORT  port of the backend (default 8443)
#   KV_UPGRADE         none | optional | required: package the installed programs and announce them once
#                      (signed with <build>/devserver-data/upgrade.key, made on first use)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
[ "${KV_SKIP_SETUP:-0}" = 1 ] || scripts/setup.sh

# Without a display (a server, a container) the client runs on a virtual X server of its own.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running the client on a virtual X server (Xvfb, 1920x1080)."
    echo "Take a screenshot with: import -display \$DISPLAY -window root shot.png (DISPLAY is printed below)."
    export KV_SKIP_SETUP=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

# Qt wants a private runtime folder; a plain root shell (or xvfb-run) has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kiravo-runtime.XXXXXX")
    export XDG_RUNTIME_DIR
    OWN_RUNTIME_DIR=$XDG_RUNTIME_DIR
fi

BUILD_DIR=${KV_BUILD_DIR:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
BIN="$BUILD_DIR/bin"
# A run directory of its own: an upgrade replaces this copy, never build/bin or the install tree.
RUN="$BUILD_DIR/run"
INSTALL_TREE="$BUILD_DIR/install"
PROGRAM_DIR="$INSTALL_TREE/lib/kiravo"
DATA="$BUILD_DIR/devserver-data"
PORT=${KV_DEVSERVER_PORT:-8443}
UPGRADE=${KV_UPGRADE:-none}

if [ ! -x "$BIN/KIRAVO" ] || [ ! -x "$BIN/kv-devserver" ]; then
    echo "The build did not produce $BIN/KIRAVO and $BIN/kv-devserver." >&2
    exit 1
fi

# The programs as the package installs them (what the install rules name, nothing more).
rm -rf "$INSTALL_TREE"
cmake --install "$BUILD_DIR" --prefix "$INSTALL_TREE" > /dev/null
mkdir -p "$RUN"
# A fresh install: the marker of an earlier demo upgrade no longer describes these programs.
rm -f "$RUN/upgrade-marker.txt"
cp -f "$PROGRAM_DIR"/* "$RUN"/
UPGRADE_KEY_LINE=
if [ "$UPGRADE" != none ]; then
    # The package is signed with the data folder's own key, made on first use; the client is given
    # its public half (raw 32 bytes, base64) and refuses a package that key did not sign.
    KEY="$DATA/upgrade.key"
    if [ ! -s "$KEY" ]; then
        mkdir -p "$DATA"
        (umask 077 && openssl genpkey -algorithm ed25519 -out "$KEY")
    fi
    scripts/make-upgrade-package.sh -k "$KEY" "$PROGRAM_DIR" "$DATA/storage/packages"
    UPGRADE_KEY_LINE=",
    \"upgradeKey\": \"$(openssl pkey -in "$KEY" -pubout -outform DER | tail -c 32 | openssl base64 -A)\""
fi

INFO="$DATA/server.json"
LOG="$BUILD_DIR/devserver.log"
rm -f "$INFO"
"$BIN/kv-devserver" --port "$PORT" --data-dir "$DATA" --upgrade "$UPGRADE" > "$LOG" 2>&1 &
SERVER=$!
stop_server() {
    if kill -0 "$SERVER" 2>/dev/null; then
        kill "$SERVER" 2>/dev/null || true
        wait "$SERVER" 2>/dev/null || true
    fi
    [ -z "${OWN_RUNTIME_DIR:-}" ] || rm -rf "$OWN_RUNTIME_DIR"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# The server writes its info file once it listens.
for _ in $(seq 1 300); do
    [ -s "$INFO" ] && break
    if ! kill -0 "$SERVER" 2>/dev/null; then
        echo "kv-devserver did not start:" >&2
        cat "$LOG" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$INFO" ]; then
    echo "kv-devserver gave no sign of life within 30 s; see $LOG" >&2
    exit 1
fi
field() { sed -n "s/^ *\"$1\": \"\(.*\)\",\{0,1\}$/\1/p" "$INFO"; }
BASE_URL=$(field baseUrl)
DOWNLOAD_URL=$(field downloadUrl)
CA_FILE=$(field caFile)

cat > "$RUN/kiravo.cfg" <<CFG
{
    "serverAddr": "$BASE_URL",
    "downloadAddr": "$DOWNLOAD_URL",
    "caFile": "$CA_FILE"$UPGRADE_KEY_LINE
}
CFG
echo "Backend $BASE_URL (log: $LOG). Demo account: demo / demo1234 (see devserver/README.md)."
echo "Client on display ${DISPLAY:-}${WAYLAND_DISPLAY:-}, running from $RUN."

# Runs until the client, an upgrader it started, and a client restarted by that upgrader have all ended.
programs_running() {
    local p exe
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        case "$exe" in
            "$RUN/KIRAVO" | "$RUN/KvUpgradeProcess") return 0 ;;
        esac
    done
    return 1
}
status=0
(cd "$RUN" && exec ./KIRAVO "$@") || status=$?
while programs_running; do
    sleep 1
done
exit "$status"
