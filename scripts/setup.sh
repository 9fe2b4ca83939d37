#!/usr/bin/env bash
# Installs whatever Debian packages are missing, then configures and builds into build/.
# Safe to run again: installed packages are skipped and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    build-essential cmake git zip unzip pkg-config ccache
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqt5websockets5-dev libqt5svg5-dev qtwebengine5-dev libqt5sql5-sqlite
    libsqlite3-dev libquazip1-qt5-dev libqrencode-dev libssl-dev libcpp-httplib-dev
    xvfb xauth xdotool imagemagick zbar-tools fonts-noto-cjk
    chromium nodejs
    lintian appstream desktop-file-utils dpkg-dev file x11-utils
    clang libclang-rt-dev
)
# Debian's npm conflicts with a nodejs that brings its own npm (as NodeSource's builds do): it is
# asked for only when no npm command is there yet.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The browser test's Node packages, pinned in tests/browser/package-lock.json (no browser is downloaded:
# the test drives Debian's chromium). Installed again only when the lock file changed.
BROWSER_DIR=tests/browser
lock_sum=$(sha256sum "$BROWSER_DIR/package-lock.json" | cut -d' ' -f1)
if [ "$(cat "$BROWSER_DIR/node_modules/.kv-lock-sum" 2>/dev/null)" != "$lock_sum" ]; then
    (cd "$BROWSER_DIR" && npm ci --no-audit --no-fund)
    echo "$lock_sum" > "$BROWSER_DIR/node_modules/.kv-lock-sum"
fi

BUILD_DIR=${KV_BUILD_DIR:-build}
# Every folder, whatever a hand build left in the cache: the suite must cover them all.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-Release} -DKV_SKIP_DIRS= > /dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
