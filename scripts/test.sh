#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the logic tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every fuzzer,
# one run of every benchmark (nothing fails on a time), and then all the logic,
# window and real-window tests (each real-window test starts its own Xvfb and
# window manager, under six managers).
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG=C.UTF-8

scripts/deps.sh test
jobs=$(nproc)
# Under CI a test group that cannot be built fails the run instead of being
# skipped (the configure summary says which groups are built either way), and
# a compiler warning fails the build.
strict=OFF
[ "${CI:-}" = true ] && strict=ON

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELLACORT_SANITIZE=ON \
    -DVELLACORT_REQUIRE_ALL_TESTS=$strict -DVELLACORT_WERROR=$strict
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -L unit --output-on-failure -j "$jobs"

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELLACORT_BUILD_FUZZERS=ON -DVELLACORT_BUILD_TESTS=OFF -DVELLACORT_WERROR=$strict
cmake --build build/fuzz -j "$jobs"
bash fuzz/smoke.sh build/fuzz

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLACORT_BUILD_BENCH=ON \
    -DVELLACORT_REQUIRE_ALL_TESTS=$strict -DVELLACORT_WERROR=$strict
cmake --build build/test -j "$jobs"
bash bench/smoke.sh build/test

ctest --test-dir build/test --output-on-failure --no-tests=error -j "$jobs"
