#!/bin/sh
# Fuzzes every target of tests/fuzz (or the ones named) for the given number of minutes
# each, with libFuzzer and the sanitizers. Builds them first in build-fuzz (clang).
#
#   tools/fuzz.sh MINUTES [TARGET...]        e.g. tools/fuzz.sh 2 show picture
#
# New inputs that add coverage collect in build-fuzz/fuzz-work/TARGET (the seed corpus in
# tests/fuzz/corpus stays as it is); a crash leaves its input in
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
cmake --build "$build" --target fuzz_targets

failed=""
for t in $targets; do
    work="$build/fuzz-work/$t"
    crashes="$build/fuzz-crashes/$t"
    mkdir -p "$work" "$crashes" "$build/fuzz-tmp/$t"
    echo "== $t: $minutes minute(s)"
    if ! ZM_TEST_TMP="$build/fuzz-tmp/$t" "$build/tests/fuzz/fuzz_$t" \
        -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=4096 $parallel \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$root/tests/fuzz/corpus/$t"; then
        failed="$failed $t"
    fi
done

if [ -n "$failed" ]; then
    echo "crashes in:$failed (inputs in $build/fuzz-crashes)"
    exit 1
fi
echo "no crashes"
