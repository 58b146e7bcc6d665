#!/usr/bin/env bash
# An installed program: `cmake --install` into a fresh prefix, the prefix made
# read-only, a sample show played headless with /E=. The settings must land in
# the user's XDG configuration folder and the prefix must stay as installed; a
# snapshot that cannot be written must make the program exit non-zero.
set -u
build="$1"
scratch="$2"
fail() { echo "FAIL: $*"; chmod -R u+w "$scratch" 2>/dev/null; exit 1; }

chmod -R u+w "$scratch" 2>/dev/null
rm -rf "$scratch"
mkdir -p "$scratch/config" "$scratch/cache" "$scratch/data" "$scratch/home" "$scratch/out" || fail "scratch"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install"; }

program="$prefix/bin/zanthmirova"
[ -x "$program" ] || fail "no program in $prefix/bin"
[ -f "$prefix/lib/zanthmirova/Media/Shows/Title.zm" ] || fail "no Media tree beside the program"
[ -x "$prefix/lib/zanthmirova/zanthmirova-xfile" ] || fail "no .X reader program beside the program"
[ -x "$prefix/lib/zanthmirova/zanthmirova-fx" ] || fail "no effect compiler program beside the program"
grep -q '^Exec=zanthmirova %f$' "$prefix/share/applications/zanthmirova.desktop" || fail "no .desktop entry"
grep -q 'application/x-zanthmirova-zm' "$prefix/share/mime/packages/zanthmirova-zm.xml" || fail "no MIME type"

chmod -R a-w "$prefix" || fail "chmod"
before=$(cd "$prefix" && find . | sort)

run() {
    env -u ZANTHMIROVA_HOME -u DISPLAY QT_QPA_PLATFORM=offscreen HOME="$scratch/home" \
        XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" \
        timeout 120 "$program" "$prefix/lib/zanthmirova/Media/Shows/Title.zm" "$@" /Q /S
}

run "/E=$scratch/out/frame.bmp" >"$scratch/run.log" 2>&1
code=$?
[ "$code" -eq 0 ] || { cat "$scratch/run.log"; fail "the installed program exited with $code"; }
[ -s "$scratch/out/frame.bmp" ] || fail "no snapshot"
settings="$scratch/config/zanthmirova/ZanthMirova.ini"
[ -f "$settings" ] || fail "no settings file in the XDG configuration folder"
# UTF-16LE with FF FE, first line "ZanthMirova Settings".
python3 - "$settings" <<'PY' || fail "settings header"
import sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'\xff\xfe', data[:2]
assert data[2:].decode('utf-16-le').startswith('ZanthMirova Settings\r\n')
PY
[ -d "$scratch/cache/zanthmirova" ] || fail "no download cache folder in the XDG cache folder"
[ -d "$scratch/data/zanthmirova/Undo" ] || fail "no undo folder in the XDG data folder"
after=$(cd "$prefix" && find . | sort)
[ "$before" = "$after" ] || fail "the installed tree changed: $(diff <(echo "$before") <(echo "$after"))"

# A snapshot that cannot be written is reported and gives a non-zero exit code.
run "/E=$scratch/missing-folder/frame.bmp" >"$scratch/run2.log" 2>&1
code=$?
[ "$code" -ne 0 ] || fail "a snapshot that was not written exited with 0"
grep -q 'Could not save the snapshot' "$scratch/run2.log" || { cat "$scratch/run2.log"; fail "no report of the failed snapshot"; }

chmod -R u+w "$scratch"
echo "PASS"
