#!/bin/bash
# The program must start without the movie and network libraries (over a
# hundred shared libraries with what they pull in): they are opened on first
# use. A direct call to one of their functions that bypasses the lazy lookup
# puts them back on the start-up list; this names the library and the calls.
set -u
program="$1"
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$needed" ]; then
    echo "could not read the start-up libraries of $program" >&2
    exit 1
fi
bad=$(echo "$needed" | grep -E '^lib(avformat|avcodec|avutil|avdevice|avfilter|swscale|swresample|postproc|curl)[.-]')
if [ -n "$bad" ]; then
    echo "$program loads at start: $bad" >&2
    echo "called directly:" >&2
    nm -D --undefined-only "$program" | grep -E ' (av|avformat|avcodec|avio|sws|swr|curl)_' >&2
    exit 1
fi
echo "start-up libraries of $(basename "$program"): $(echo "$needed" | wc -l)"
