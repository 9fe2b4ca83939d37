#!/bin/sh
# Runs one test with a private HOME, XDG directories and TMPDIR, removed afterwards.
# Qt's local sockets live in TMPDIR, settings and caches under XDG_CONFIG_HOME: sharing them
# between tests would let one test's leftovers change another's result.
# With KV_XVFB=1 the test also gets an X server of its own (1920x1080, screen scale exactly 1, unless
# KV_XVFB_SCREEN names another size such as 1366x768x24).
# Xvfb picks its display number itself (-displayfd), so parallel tests, or test runs of other
# build trees, never share or fight over one display.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/kvtest.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" \
       KV_TEST_ROOT="$root"

xpid=""
if [ "${KV_XVFB:-0}" = 1 ]; then
    Xvfb -screen 0 "${KV_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset -displayfd 3 3>"$root/display" 2>"$root/xvfb.log" &
    xpid=$!
    tries=0
    while [ ! -s "$root/display" ] && [ $tries -lt 200 ]; do
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.05
        tries=$((tries + 1))
    done
    if [ ! -s "$root/display" ]; then
        echo "isolate.sh: Xvfb did not start:" >&2
        cat "$root/xvfb.log" >&2
        kill "$xpid" 2>/dev/null
        rm -rf "$root"
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$root/display")"
    unset QT_QPA_PLATFORM
fi

"$@"
rc=$?
if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
fi
rm -rf "$root"
exit $rc
