#!/usr/bin/env bash
# Builds the benchmark targets in BUILD_DIR and runs each once, quickly, to
# prove that they work; it measures nothing and never fails on a time. Turns
# VELLACORT_BUILD_BENCH on in BUILD_DIR's cache if it is off. Starts and stops
# its own Xvfb (on a free display, or BENCH_DISPLAY) and openbox.
#
# Usage: bench/smoke.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "$1")

cmake -S "$root" -B "$build" -DVELLACORT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Vellacort vellacort_shipped bench_baseline bench_second_window bench_plain_dialog exitafterpaint \
    bench_calculation bench_window >/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for f in $(cmake -DBUILD_DIR="$build" -P "$root/scripts/list-share-files.cmake" 2>&1); do
    cp "$f" "$stage/"
done

python3 "$root/bench/measure.py" --smoke --build "$build" --stage "$stage" \
    --display "${BENCH_DISPLAY:-}"
