#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (default build-fuzz/) from a fixed seed for a fixed number of
# runs, so a commit always gets the same result; fails on the first crash, leak or broken invariant.
#   scripts/run-fuzzers.sh [build-dir] [target ...]
# Longer runs are done by hand (see the README). New inputs go to a scratch folder, never into the
# seed corpora of tests/fuzz/corpus; a crash lands in <build-dir>/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${1:-build-fuzz}")
shift || true

# Runs per target, about a minute in all on 2 cores. The web commands talk to a local backend and
# kiravo.cfg and kiravo.data are written to disk for each input, so their runs cost far more than a parse.
declare -A RUNS=(
    [fuzz_KvInvitationText]=100000
    [fuzz_KvPackageUnpacker]=100000
    [fuzz_records]=30000
    [fuzz_KvSysConfig]=2000
    [fuzz_KvWebCommands]=4500
)
# Per target, extra libFuzzer flags and sanitizer options.
# - JSON readers: inputs reach a leak inside Qt's JSON parser (tests/sanitizers/lsan.supp), whose
#   suppression names it by function; Qt is built without frame pointers, so these targets record
#   whole allocation stacks, which costs about ten times the runs' time.
# - Web commands: the local backend and Qt's network thread allocate between inputs, so a leak check
#   after an input would scan the whole heap after nearly every one, and whole stacks would make each
#   run far slower; leaks are not checked here but when the seeds are replayed in the sanitizer suite.
declare -A FLAGS=(
    [fuzz_KvWebCommands]=-detect_leaks=0
)
declare -A ASAN_EXTRA=(
    [fuzz_records]=fast_unwind_on_malloc=0
    [fuzz_KvSysConfig]=fast_unwind_on_malloc=0
    [fuzz_KvWebCommands]=detect_leaks=0
)
SEED=1

# The sanitizer options the tests of the sanitizer build run with.
supp=$PWD/tests/sanitizers
while IFS= read -r line; do
    case "$line" in
        *_OPTIONS=*) export "${line//@SUPP@/$supp}" ;;
    esac
done < "$supp/options.env"
export QT_QPA_PLATFORM=offscreen

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${!RUNS[@]}")
fi
artifacts="$BUILD_DIR/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
for name in $(printf '%s\n' "${targets[@]}" | sort); do
    program="$BUILD_DIR/fuzz-bin/$name"
    # Absolute: a target may change its working directory (kiravo.cfg is read from there).
    seeds="$PWD/tests/fuzz/corpus/$name"
    [ -x "$program" ] || { echo "missing $program"; exit 1; }
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvfuzz.XXXXXX")
    start=$(date +%s)
    # isolate.sh: a private HOME, configuration folder and TMPDIR, like every test.
    # shellcheck disable=SC2086 # FLAGS holds separate words
    if ASAN_OPTIONS="$ASAN_OPTIONS:${ASAN_EXTRA[$name]:-}" tests/support/isolate.sh "$program" ${FLAGS[$name]:-} -seed=$SEED -runs="${RUNS[$name]:-10000}" -max_len=4096 \
        -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
        "$scratch" "$seeds" > "$artifacts/$name.log" 2>&1; then
        echo "$name: ${RUNS[$name]:-10000} runs, $(( $(date +%s) - start )) s, no crash"
    else
        echo "$name: FAILED after $(( $(date +%s) - start )) s; the end of $artifacts/$name.log:"
        tail -n 60 "$artifacts/$name.log"
        failed=1
    fi
    rm -rf "$scratch"
done
exit $failed
