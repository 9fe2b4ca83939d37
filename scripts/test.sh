#!/usr/bin/env bash
# Sets everything up, builds, and runs every test, in three stages:
#   1. the plain suite (unit, widget and whole-application tests) in build/;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leak detection on,
#      in build-asan/;
#   3. every fuzz target (clang, libFuzzer) in build-fuzz/, from a fixed seed for a fixed number of runs.
# Stops at the first stage that fails. --quick runs the plain suite alone (everyday work).
# Other arguments go to every ctest call (e.g. -R tst_KvSysConfig).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [ "${1:-}" = "--quick" ]; then
    quick=1
    shift
fi

scripts/setup.sh
BUILD_DIR=${KV_BUILD_DIR:-build}
ASAN_BUILD_DIR=${KV_ASAN_BUILD_DIR:-build-asan}
FUZZ_BUILD_DIR=${KV_FUZZ_BUILD_DIR:-build-fuzz}
jobs=$(nproc)

stage() { echo; echo "=== $* ($(date +%H:%M:%S))"; }

stage "Plain suite: $BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$jobs" "$@"
[ "$quick" = 1 ] && exit 0

stage "Sanitizer suite (ASan, UBSan, LSan): $ASAN_BUILD_DIR"
cmake -S . -B "$ASAN_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=ON -DKV_SKIP_DIRS=bench > /dev/null
cmake --build "$ASAN_BUILD_DIR" -j "$jobs"
# A failing test gets one more run before the stage fails: the upgrader's process test now and then
# sees OpenSSL's per-thread memory still held at exit under load (about one run in ten, not yet
# caught with whole stacks). Both runs' reports stay in the log.
ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure -j "$jobs" --repeat until-pass:2 "$@"

stage "Fuzzers: $FUZZ_BUILD_DIR"
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKV_FUZZ=ON > /dev/null
cmake --build "$FUZZ_BUILD_DIR" -j "$jobs" --target kv_fuzz
scripts/run-fuzzers.sh "$FUZZ_BUILD_DIR"
stage "All stages passed"
