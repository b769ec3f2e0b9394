#!/usr/bin/env bash
# A mutation run: puts each slip of a list into a scratch copy of the
# committed tree, one at a time, and says whether the tests catch it.
# Usage: scripts/mutate.sh [-b BUILD] [SLIPS_FILE]
#   -b BUILD     the scratch copy's build tree (default build/mutation); it is
#                emptied first, so it must be new or an earlier run's
#   SLIPS_FILE   the slips (default tests/mutation/slips.txt; its format is
#                in scripts/mutate_slips.py)
# The scratch copy is a detached worktree of HEAD in a temporary folder:
# uncommitted changes are not in it, and the checkout is never touched. The
# tree is configured once (RelWithDebInfo, tests on, warnings not errors, so
# that only a slip that does not compile counts as caught by the build),
# built, and must pass unchanged; then for each slip: apply, build, run
# `ctest -LE realwindow -E '^format$'` (the format check would see the slip's
# layout, not its fault), record, restore. MUTATE_JOBS sets the build's and
# ctest's parallel jobs (default half the cores).
# Exit: 0 every slip caught, 1 some slip survived, 2 usage, a list that no
# longer fits the code, or a tree that fails before any slip.
set -uo pipefail
here=$(pwd)
cd "$(dirname "$0")/.." || exit 2
top=$(pwd)
# Paths given are read from where the command was started.
from_here() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$here" "$1" ;; esac; }

usage() { sed -n '4,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
build=$top/build/mutation
while [ $# -gt 0 ]; do
    case "$1" in
    -b) [ $# -gt 1 ] || usage; build=$(from_here "$2"); shift 2 ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -le 1 ] || usage
slips=$top/tests/mutation/slips.txt
[ $# -eq 0 ] || slips=$(from_here "$1")
[ -f "$slips" ] || { echo "mutate: no slips file $slips" >&2; exit 2; }
jobs=${MUTATE_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
case "$jobs" in ''|*[!0-9]*|0) echo "mutate: MUTATE_JOBS wants a count, got '$jobs'" >&2; exit 2 ;; esac

mkdir -p "$build"
build=$(cd "$build" && pwd)
marker="$build/.mutation-build"
if [ -n "$(ls -A "$build")" ] && [ ! -f "$marker" ]; then
    echo "mutate: $build holds something else; name an empty folder with -b" >&2
    exit 2
fi

# What the run started, each stopped by its id: the scratch worktree, and the
# build or ctest under way, which runs in a process group of its own (job
# control on while it starts) so that an interrupt reaches its children.
scratch_parent=
scratch=
child=
stop() {
    if [ -n "$child" ]; then
        kill -INT -- "-$child" 2>/dev/null
        for _ in $(seq 100); do
            kill -0 -- "-$child" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$child" 2>/dev/null
        wait "$child" 2>/dev/null
        child=
    fi
    if [ -n "$scratch" ]; then
        git -C "$top" worktree remove --force "$scratch" 2>/dev/null || git -C "$top" worktree prune
        scratch=
    fi
    [ -n "$scratch_parent" ] && rm -rf "$scratch_parent"
    scratch_parent=
}
trap stop EXIT
trap 'echo; echo "mutate: interrupted" >&2; stop; exit 130' INT
trap 'stop; exit 143' TERM

# Runs a command in its own process group, its output to a log; its status.
run() {
    local log=$1
    shift
    set -m
    "$@" </dev/null >>"$log" 2>&1 &
    child=$!
    set +m
    wait "$child"
    local rc=$?
    child=
    return $rc
}

scratch_parent=$(mktemp -d "${TMPDIR:-/tmp}/vellacort-mutate.XXXXXX")
scratch="$scratch_parent/src"
git -C "$top" worktree add --quiet --detach "$scratch" HEAD || { scratch=; exit 2; }
commit=$(git -C "$scratch" rev-parse --short HEAD)

# The whole list is checked against the code before anything is built.
names=$(python3 "$top/scripts/mutate_slips.py" check "$slips" "$scratch") || exit 2
count=$(printf '%s\n' "$names" | wc -l)

find "$build" -mindepth 1 -delete
touch "$marker"
logs="$build/logs"
mkdir -p "$logs"
echo "mutate: $count slips from ${slips#"$top"/} on $commit; scratch copy $scratch, build $build, $jobs jobs"

started=$SECONDS
log="$logs/00-unchanged.log"
if ! run "$log" cmake -S "$scratch" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLACORT_BUILD_TESTS=ON -DVELLACORT_WERROR=OFF; then
    echo "mutate: configuring failed, see $log" >&2
    exit 2
fi

# Builds, then runs the tests; leaves "build", "tests" or "passed" in $verdict
# and the failing tests' names (with the first QtTest failure) in $failed.
build_and_test() {
    local log=$1
    failed=
    if ! run "$log" cmake --build "$build" -j "$jobs"; then
        verdict=build
        failed=$(grep -m1 -E 'error:' "$log" | sed "s|^$scratch/||" | cut -c1-70)
        return
    fi
    if run "$log" ctest --test-dir "$build" -LE realwindow -E '^format$' -j "$jobs" \
        --no-tests=error --output-on-failure; then
        verdict=passed
    else
        verdict=tests
        local failing first
        failing=$(sed -n '/tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p')
        if [ -z "$failing" ]; then
            failed="(ctest failed, see the log)"
            return
        fi
        failed=$(printf '%s\n' "$failing" | head -4 | paste -sd' ' -)
        # The first test's first QtTest failure: its function and row.
        first=$(sed -n "s/^FAIL!  : ${failing%%$'\n'*}::\([^(]*([^)]*)\).*/\1/p" "$log" | head -1)
        [ -z "$first" ] || failed="$failed; first: $first"
    fi
}

t=$SECONDS
build_and_test "$log"
if [ "$verdict" != passed ]; then
    echo "mutate: the unchanged tree does not pass ($verdict: $failed), see $log" >&2
    exit 2
fi
echo "mutate: the unchanged tree builds and passes ($((SECONDS - t)) s)"

rows=()
survived=0
for i in $(seq 1 "$count"); do
    name=$(printf '%s\n' "$names" | sed -n "${i}p" | cut -f1)
    file=$(printf '%s\n' "$names" | sed -n "${i}p" | cut -f2)
    log=$(printf '%s/%02d-%s.log' "$logs" "$i" "$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-')")
    t=$SECONDS
    python3 "$top/scripts/mutate_slips.py" apply "$slips" "$scratch" "$i" || exit 2
    git -C "$scratch" diff >"$log"
    build_and_test "$log"
    git -C "$scratch" checkout --quiet -- "$file"
    if [ -n "$(git -C "$scratch" status --porcelain)" ]; then
        echo "mutate: the scratch copy did not come back clean after '$name'" >&2
        exit 2
    fi
    case "$verdict" in
    build) result="caught (build)" ;;
    tests) result="caught (tests)" ;;
    *) result=SURVIVED; failed=-; survived=$((survived + 1)) ;;
    esac
    rows+=("$name"$'\t'"$result"$'\t'"$failed")
    printf 'mutate: %2d/%d %s: %s (%d s)\n' "$i" "$count" "$name" "$result" $((SECONDS - t))
done

echo
width=4
for row in "${rows[@]}"; do
    name=${row%%$'\t'*}
    [ "${#name}" -le "$width" ] || width=${#name}
done
printf "%-${width}s  %-14s  %s\n" slip result "first failing"
for row in "${rows[@]}"; do
    IFS=$'\t' read -r name result failed <<<"$row"
    printf "%-${width}s  %-14s  %s\n" "$name" "$result" "$failed"
done
echo
echo "mutate: $((count - survived)) of $count caught, $survived survived, in $((SECONDS - started)) s; logs in $logs"
[ "$survived" -eq 0 ]
