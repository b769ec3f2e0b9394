#!/usr/bin/env bash
# Installs what is missing, builds, stages the program beside a copy of the
# files it reads and writes, and starts it from that folder on your display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display (DISPLAY is not set): start this from a graphical session." >&2
    exit 1
fi

scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLACORT_BUILD_TESTS=OFF >/dev/null
cmake --build build/release
stage=stage
mkdir -p "$stage"
cp build/release/Vellacort "$stage/"
# The data files are copied only when missing, so that a user's edits and the
# error log survive a rebuild.
for f in $(cmake -DBUILD_DIR=build/release -P scripts/list-share-files.cmake 2>&1); do
    [ -e "$stage/$(basename "$f")" ] || cp "$f" "$stage/"
done
cd "$stage"
exec ./Vellacort
