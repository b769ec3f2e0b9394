#!/usr/bin/env bash
# Builds the Debian package and prints the .deb's path as the last line.
# Usage: scripts/package.sh [OUTDIR]   (default: build/package)
# It builds from a copy of the tree in OUTDIR, as dpkg-buildpackage writes the
# package beside the tree it builds: the tree itself is left as it was.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package >&2
out=$(mkdir -p "${1:-build/package}" && cd "${1:-build/package}" && pwd)
name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
source="$out/$name-$version"

rm -rf -- "$source"
rm -f -- "$out/${name}"_*.deb "$out/${name}"-dbgsym_*.deb "$out/${name}"_*.buildinfo \
    "$out/${name}"_*.changes
mkdir -p -- "$source"
# The files of the tree as it stands, edits included, without what git ignores
# (build trees); a tree that is not a git clone is copied whole but for those.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf - | tar -xf - -C "$source"
else
    tar --exclude=./.git --exclude='./build*' --exclude=./stage -cf - . | tar -xf - -C "$source"
fi

(cd "$source" && dpkg-buildpackage -b -us -uc -J"${VELLACORT_JOBS:-auto}") >&2
rm -rf -- "$source"
echo "$out/${name}_${version}_${arch}.deb"
