#!/bin/sh
# Builds every benchmark and runs them, printing one table. Each figure is a ratio against a baseline
# measured in the same run, so the table means the same on a fast and a slow machine.
#   bench/run.sh [build folder]   (default: build-dir beside this folder)
# Programs run with the offscreen platform; bench_startup brings its own X server (Xvfb) and backend.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-dir}
cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_SKIP_DIRS="${KV_SKIP_DIRS:-upgrader}" >/dev/null
cmake --build "$build" -j"${KV_JOBS:-2}" --target benchmarks >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
echo "Machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
# Values are milliseconds unless the figure names its unit.
echo "| figure                             |   size |     value | baseline                   |     base |  ratio | goal          |"
echo "|------------------------------------|--------|-----------|----------------------------|----------|--------|---------------|"
for program in "$build"/bench-bin/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    "$program" 2>/dev/null
done
