#!/usr/bin/env bash
# Builds the benchmarks and prints every figure as a ratio to its baseline, in
# one run: start-up of the program against a bare Qt window (wall time,
# instructions, peak RSS), idle, start-up under each of six window managers,
# and the Google Benchmarks of the calculation and of the main window. Starts
# and stops its own Xvfb and window managers.
#
# Usage: bench/run.sh [BUILD_DIR]        (default: build-bench)
# Environment: BENCH_DISPLAY (default :84), BENCH_ROUNDS (15),
#   BENCH_WARMUP (3), BENCH_CALLGRIND_ROUNDS (3), BENCH_IDLE_SECONDS (5),
#   BENCH_MANAGERS (openbox,xfwm4,icewm,metacity,mutter,kwin; empty for none).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")

"$root/scripts/deps.sh" test

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVELLACORT_BUILD_TESTS=OFF -DVELLACORT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Vellacort vellacort_shipped bench_baseline bench_second_window bench_plain_dialog exitafterpaint \
    bench_calculation bench_window >/dev/null

# The program reads its data from its working directory, as when it is run
# from its install folder.
stage="$build/bench/stage"
rm -rf "$stage"
mkdir -p "$stage"
for f in $(cmake -DBUILD_DIR="$build" -P "$root/scripts/list-share-files.cmake" 2>&1); do
    cp "$f" "$stage/"
done

exec python3 "$root/bench/measure.py" --build "$build" --stage "$stage" \
    --display "${BENCH_DISPLAY:-:84}" --rounds "${BENCH_ROUNDS:-15}" \
    --warmup "${BENCH_WARMUP:-3}" --callgrind-rounds "${BENCH_CALLGRIND_ROUNDS:-3}" \
    --idle-seconds "${BENCH_IDLE_SECONDS:-5}" \
    --managers "${BENCH_MANAGERS-openbox,xfwm4,icewm,metacity,mutter,kwin}"
