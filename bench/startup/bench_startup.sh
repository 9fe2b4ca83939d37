#!/bin/sh
# Start-up and idle memory of the client against its floor, on a private Xvfb (1920x1080) with
# kv-devserver on loopback and a signed-in user (saved token), so the client makes its version and
# token checks. Rounds are interleaved (bare window, floor, client) and the medians compared:
#   start-up     exec to the MapNotify of the top-level window; floor: bare Qt program, one HTTPS POST
#                to the same server trusting the same CA, then a 1400x900 window
#   idle memory  resident set 3 s after that map, against the floor's
# The client does not load the X server's OpenGL integration, which every Qt program loads by default;
# for scale the floor is also measured without it (QT_XCB_GL_INTEGRATION=none, as the client sets).
# Prints rows of bench/run.sh's table. Installed as bench-bin/bench_startup; the client and the server
# come from the build's bin/, the floor and the watcher from bench-tools/.
#   KV_BENCH_STARTUP_RUNS  rounds (default 7)
#   KV_BENCH_IDLE_MS       wait after the map before the resident set is read (default 3000)
#   KV_BENCH_CLIENT_PREFIX a command put before the client, for profiling it in the same setting
#                          (e.g. "perf record -g -o /tmp/kv.perf"); its figures then mean nothing
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../bin
tools=$here/../bench-tools
runs=${KV_BENCH_STARTUP_RUNS:-7}
idle_ms=${KV_BENCH_IDLE_MS:-3000}

# The client always listens on the web bridge's fixed port 10080: in a network namespace of its own
# it cannot take that port from (or lose it to) other programs on the machine.
if [ -z "${KV_BENCH_NETNS:-}" ] && unshare -n true 2>/dev/null; then
    KV_BENCH_NETNS=1 exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-bench-startup.XXXXXX")
xvfb=
server=
cleanup() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/run" "$work/home" "$work/config" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb

# A display of its own, numbered well above those that test runs and other sessions usually take
# (-displayfd would pick the lowest free one, the first that others reach for too).
display=
for n in $(seq 150 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: a server resetting after its last client refuses the next one's connection.
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 1 50); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
    wait "$xvfb" 2>/dev/null || true
    xvfb=
done
[ -n "$display" ] || { echo "bench_startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

"$bin/kv-devserver" --port 0 --data-dir "$work/backend" --quiet >"$work/devserver.log" 2>&1 &
server=$!
info="$work/backend/server.json"
for _ in $(seq 1 300); do [ -s "$info" ] && break; sleep 0.1; done
[ -s "$info" ] || { echo "bench_startup: kv-devserver did not start" >&2; exit 1; }
field() { sed -n "s/^ *\"$1\": \"\(.*\)\",\{0,1\}$/\1/p" "$info"; }
base=$(field baseUrl)
ca=$(field caFile)
cat >"$work/run/kiravo.cfg" <<CFG
{ "serverAddr": "$base", "downloadAddr": "$(field downloadUrl)", "caFile": "$ca" }
CFG
# A remembered sign-in, as a returning user has.
token=$(cd "$work/run" && QT_QPA_PLATFORM=offscreen "$tools/bench_startup_floor" token 2>/dev/null)
[ -n "$token" ] || { echo "bench_startup: no token from kv-devserver" >&2; exit 1; }
mkdir -p "$work/config/KIRAVO"
chmod 700 "$work/config/KIRAVO"
printf '{"userToken": "%s"}\n' "$token" >"$work/config/KIRAVO/kiravo.data"

# One start: "ms kib" of bench_mapwatch; every start gets a fresh TMPDIR (the single-instance socket).
measure() {
    tmp=$(mktemp -d "$work/tmp/run.XXXXXX")
    (cd "$work/run" && TMPDIR=$tmp "$tools/bench_mapwatch" "$idle_ms" "$@" 2>>"$work/errors") || echo "- -"
}
: >"$work/bare" ; : >"$work/floor" ; : >"$work/floor-nogl" ; : >"$work/client"
i=0
while [ "$i" -lt "$runs" ]; do
    measure "$tools/bench_startup_floor" bare >>"$work/bare"
    measure "$tools/bench_startup_floor" >>"$work/floor"
    measure env QT_XCB_GL_INTEGRATION=none "$tools/bench_startup_floor" >>"$work/floor-nogl"
    # shellcheck disable=SC2086 # the prefix is a command line
    measure ${KV_BENCH_CLIENT_PREFIX:-} "$bin/KIRAVO" >>"$work/client"
    i=$((i + 1))
done

# Median of one column (1: ms, 2: KiB) of a result file.
median() {
    awk -v c="$2" '$c != "-" { print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row() { # figure value baseline base goal-sign goal
    awk -v f="$1" -v v="$2" -v b="$3" -v bv="$4" -v s="$5" -v g="$6" 'BEGIN {
        r = (bv > 0) ? v / bv : 0
        if (g == "") { goal = "-" } else {
            ok = (s == "<=") ? (r <= g) : (r >= g)
            goal = sprintf("%s %-4s %s", s, g, ok ? "met" : "MISSED")
        }
        printf "| %-34s | %6s | %9.1f | %-26s | %9.1f | %6.2f | %-13s |\n", f, "-", v, b, bv, r, goal }'
}
cb=$(median "$work/client" 1); fb=$(median "$work/floor" 1); bb=$(median "$work/bare" 1)
cm=$(median "$work/client" 2); fm=$(median "$work/floor" 2); bm=$(median "$work/bare" 2)
nb=$(median "$work/floor-nogl" 1); nm=$(median "$work/floor-nogl" 2)
mib() { awk -v k="$1" 'BEGIN { print k / 1024 }'; }
row "start-up to window mapped, ms" "$cb" "floor: HTTPS POST, window" "$fb" "<=" 1.30
row "bare window start-up, ms" "$bb" "floor: HTTPS POST, window" "$fb" "" ""
row "start-up to window mapped, ms" "$cb" "floor without OpenGL" "$nb" "" ""
row "idle resident set after 3 s, MiB" "$(mib "$cm")" "floor: HTTPS POST, window" "$(mib "$fm")" "<=" 1.15
row "bare window resident set, MiB" "$(mib "$bm")" "floor: HTTPS POST, window" "$(mib "$fm")" "" ""
row "idle resident set after 3 s, MiB" "$(mib "$cm")" "floor without OpenGL" "$(mib "$nm")" "" ""
if [ -n "${KV_BENCH_VERBOSE:-}" ]; then
    for f in bare floor floor-nogl client; do echo "$f:" $(cat "$work/$f" | tr '\n' ' '); done
    grep -v "^Can't connect to server" "$work/errors" || true
fi
