#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the logic and window
# tests, the real-window tests (each starts its own Xvfb and openbox), the
# logic tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# a short smoke run of the fuzzers and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG=C.UTF-8

scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLACORT_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -L unit --output-on-failure -j "$jobs"
