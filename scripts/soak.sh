#!/usr/bin/env bash
# Runs the real-window tests N times in an existing build tree, optionally
# beside a CPU load on every core, and prints each test's passes out of N and
# its slowest step (the slowest single test method seen in any run).
# Usage: scripts/soak.sh [-n N] [--load] [-j J] [-b BUILD] [ctest options...]
#   -n N       runs (default 10)
#   --load     a CPU load on every core (stress-ng) for the whole soak
#   -j J       ctest's parallel tests (default 4)
#   -b BUILD   the build tree (default $VELLACORT_SOAK_BUILD, else build/test)
#   the rest goes to ctest, e.g. -R 'realwindow_(test_about|icewm)'
# Each run's results, and the tail of every failing test's output, are kept
# in a folder under the build tree, which the soak prints.
set -uo pipefail
cd "$(dirname "$0")/.."

runs=10
load=false
jobs=4
build=${VELLACORT_SOAK_BUILD:-build/test}
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    --load) load=true; shift ;;
    -j) jobs=${2:-4}; shift $(($# > 1 ? 2 : 1)) ;;
    -b) build=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) ctest_args+=("$1"); shift ;;
    esac
done
case "$runs" in ''|*[!0-9]*|0) echo "soak: -n wants a count, got '$runs'" >&2; exit 2 ;; esac
[ -f "$build/CTestTestfile.cmake" ] || { echo "soak: no build tree at $build (build it first, or name one with -b)" >&2; exit 2; }
build=$(cd "$build" && pwd)

logs="$build/soak/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$logs"

# What the soak started, each stopped by its process id: the load, and the
# ctest run under way, which runs in a process group of its own (job control
# on while it starts) so that an interrupt reaches ctest and its tests as
# Ctrl-C would; what is left of the group after 20 s is killed.
load_pid=
ctest_pid=
stop() {
    if [ -n "$ctest_pid" ]; then
        kill -INT -- "-$ctest_pid" 2>/dev/null
        wait "$ctest_pid" 2>/dev/null
        for _ in $(seq 200); do
            kill -0 -- "-$ctest_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$ctest_pid" 2>/dev/null
        ctest_pid=
    fi
    if [ -n "$load_pid" ]; then
        kill -TERM "$load_pid" 2>/dev/null
        wait "$load_pid" 2>/dev/null
        load_pid=
    fi
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM

if $load; then
    command -v stress-ng >/dev/null || { echo "soak: stress-ng missing (scripts/deps.sh test installs it)" >&2; exit 2; }
    # One CPU worker per online core. If this script dies without its traps
    # (SIGKILL), the parent-death signal still ends the load.
    setpriv --pdeathsig TERM stress-ng --cpu 0 --quiet &
    load_pid=$!
    echo "soak: load on $(nproc) cores, stress-ng pid $load_pid"
fi
echo "soak: the real-window tests, $runs times, in $build; logs in $logs"

for i in $(seq 1 "$runs"); do
    start=$SECONDS
    set -m
    VELLACORT_TEST_TIMES="$logs/run-$i.times" \
        ctest --test-dir "$build" -L realwindow -j "$jobs" --no-tests=error \
        --output-junit "$logs/run-$i.xml" \
        --test-output-size-failed 200000 --test-output-truncation head \
        "${ctest_args[@]}" </dev/null >"$logs/run-$i.log" 2>&1 &
    ctest_pid=$!
    set +m
    wait "$ctest_pid"
    rc=$?
    ctest_pid=
    echo "soak: run $i of $runs: $(grep -E '^[0-9]+% tests passed' "$logs/run-$i.log" || echo "ctest ended $rc") ($((SECONDS - start)) s)"
done

stop
python3 scripts/soak_report.py "$logs" "$runs" | tee "$logs/summary.txt"
