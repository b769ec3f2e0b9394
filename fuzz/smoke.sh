#!/usr/bin/env bash
# Runs every fuzzer briefly on its seed corpus and fails on any finding.
# Usage: fuzz/smoke.sh BUILD_DIR [SECONDS_PER_TARGET]
#   BUILD_DIR was configured with -DCMAKE_CXX_COMPILER=clang++
#   -DVELLACORT_BUILD_FUZZERS=ON and the five fuzz_* targets are built.
# New inputs go to a scratch folder, never into the committed corpus. A finding
# is copied to BUILD_DIR/fuzz/findings/ and printed in hex.
set -euo pipefail

build=${1:?usage: fuzz/smoke.sh BUILD_DIR [SECONDS_PER_TARGET]}
seconds=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in fuzz_records fuzz_loaders fuzz_yield fuzz_logentry fuzz_csvbuild; do
    binary=$build/fuzz/$target
    if [ ! -x "$binary" ]; then
        echo "smoke: $binary is missing" >&2
        exit 2
    fi
    mkdir "$scratch/$target"
    log=$scratch/$target.log
    if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$scratch/$target/finding-" \
        "$scratch/$target" "$here/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "smoke: $target ok, $runs runs in ${seconds}s"
    else
        status=1
        echo "smoke: $target FAILED"
        tail -n 40 "$log"
        mkdir -p "$build/fuzz/findings"
        for finding in "$scratch/$target"/finding-*; do
            [ -e "$finding" ] || continue
            cp "$finding" "$build/fuzz/findings/$target-${finding##*/}"
            echo "smoke: input $build/fuzz/findings/$target-${finding##*/}:"
            od -An -tx1 -v "$finding" | head -n 40
        done
    fi
done
exit $status
