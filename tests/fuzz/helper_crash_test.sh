#!/usr/bin/env bash
# A fuzz target whose reader runs in a helper program must see the helper's crashes.
# The target is copied into a scratch folder beside a stand-in helper (a target finds
# its helper beside itself first) that writes a sanitizer's report and exits as a
# sanitizer build does. A report whose crash site is in our sources must stop the
# target with its status and report; one in a library must let it go on.
#
#   helper_crash_test.sh TARGET HELPER-NAME OUR-SOURCE-FILE INPUT SCRATCH
set -u
target="$1"; helper="$2"; ours="$3"; input="$4"; scratch="$5"
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/tmp" || fail "scratch"
cp "$target" "$scratch/target" || fail "copy $target"

stand_in() {  # the helper: reads the start of its input, reports a crash at $1, exits 1
    cat >"$scratch/$helper" <<SCRIPT
#!/bin/sh
head -c 4 >/dev/null
echo "==4711==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011" >&2
echo "    #0 0x55d0 in __interceptor_memcpy (/usr/lib/libasan.so.8+0x3a8f4)" >&2
echo "    #1 0x55d1 in Crash() $1:42:7" >&2
echo "    #2 0x55d2 in main (/usr/lib/x86_64-linux-gnu/libc.so.6+0x271ca)" >&2
exit 1
SCRIPT
    chmod +x "$scratch/$helper"
}

run() {
    ZM_TEST_TMP="$scratch/tmp" "$scratch/target" "$input" >"$scratch/out.txt" 2>&1
}

stand_in "/usr/include/some_library/parser.cpp"
run || { cat "$scratch/out.txt"; fail "a crash inside a library stopped the target"; }
grep -q "status 256 (exit code 1)" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no status of the crash"; }
grep -q "heap-buffer-overflow" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no report of the crash"; }

stand_in "$ours"
if run; then
    cat "$scratch/out.txt"
    fail "a crash inside our own code did not stop the target"
fi
grep -q "runs through our own code" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no word of our code"; }
grep -q "$ours:42:7" "$scratch/out.txt" || { cat "$scratch/out.txt"; fail "no report of the crash"; }
echo "ok"
