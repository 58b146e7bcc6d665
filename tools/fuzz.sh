#!/bin/sh
# Fuzzes every target of tests/fuzz (or the ones named) for the given number of minutes
# each, with libFuzzer and the sanitizers. Builds them first in build-fuzz (clang).
#
#   tools/fuzz.sh MINUTES [TARGET...]        e.g. tools/fuzz.sh 2 show picture
#
# New inputs that add coverage collect in build-fuzz/fuzz-work/TARGET (the seed corpus in
# tests/fuzz/corpus stays as it is, the seeds a target names elsewhere are copied
# there); a crash leaves its input in
# build-fuzz/fuzz-crashes/TARGET/ and the script ends non-zero. Put a fixed crash's
# input into tests/fuzz/corpus/TARGET so ctest keeps checking it.
set -eu

if [ $# -lt 1 ]; then
    sed -n '2,10p' "$0"
    exit 2
fi
minutes=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZM_FUZZ_BUILD:-$root/build-fuzz}
# ZM_FUZZ_JOBS=N runs N fuzzing processes per target (their output goes to fuzz-*.log).
jobs=${ZM_FUZZ_JOBS:-1}
parallel=""
if [ "$jobs" -gt 1 ]; then
    parallel="-jobs=$jobs -workers=$jobs"
fi

targets="$*"
if [ -z "$targets" ]; then
    targets=$(ls "$root/tests/fuzz/corpus")
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DZM_FUZZ=ON -DZM_BUILD_BENCH=OFF
fi
# Only the targets named are built (every one when none is named).
if [ -n "$*" ]; then
    cmake --build "$build" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
else
    cmake --build "$build" --target fuzz_targets
fi

# The targets' scratch files (every input is written to one, some targets save with
# fsync) go to a memory file system where there is one: disk syncs would set the pace.
tmproot="$build/fuzz-tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    tmproot=$(mktemp -d /dev/shm/zm-fuzz.XXXXXX)
    trap 'rm -rf "$tmproot"' EXIT
fi

failed=""
for t in $targets; do
    work="$build/fuzz-work/$t"
    crashes="$build/fuzz-crashes/$t"
    mkdir -p "$work" "$crashes" "$tmproot/$t"
    # Seeds kept outside the corpus folder (the tests' damaged files, shipped media)
    # join the working corpus, named by their contents as libFuzzer names its own.
    seeds="$build/tests/fuzz/seeds/$t.txt"
    if [ -f "$seeds" ]; then
        while IFS= read -r seed; do
            [ -n "$seed" ] || continue
            find "$seed" -type f | while IFS= read -r f; do
                cp "$f" "$work/$(sha1sum < "$f" | cut -c1-40)"
            done
        done < "$seeds"
    fi
    echo "== $t: $minutes minute(s)"
    # Quick inputs are mutated more often than slow ones: an input that makes a
    # helper program run into its time limit costs seconds each time it is tried.
    if ! ZM_TEST_TMP="$tmproot/$t" "$build/tests/fuzz/fuzz_$t" \
        -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=4096 -entropic_scale_per_exec_time=1 $parallel \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$root/tests/fuzz/corpus/$t"; then
        failed="$failed $t"
    fi
done

if [ -n "$failed" ]; then
    echo "crashes in:$failed (inputs in $build/fuzz-crashes)"
    exit 1
fi
echo "no crashes"
