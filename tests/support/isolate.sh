#!/bin/sh
# Runs one test with a private HOME, XDG directories and TMPDIR, removed afterwards.
# Qt's local sockets live in TMPDIR, settings and caches under XDG_CONFIG_HOME: sharing them
# between tests would let one test's leftovers change another's result.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/kvtest.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" \
       KV_TEST_ROOT="$root"
"$@"
rc=$?
rm -rf "$root"
exit $rc
