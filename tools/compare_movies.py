#!/usr/bin/env python3
"""Compares two exported movies frame by frame.

Both files are decoded by the ffmpeg command to raw BGRA frames; the frame
counts and sizes must agree. Prints the number of frames, how many differ, the
largest difference of any channel and the first differing frame; exits 0 when
every frame is identical (or within --tolerance), 1 otherwise.

    tools/compare_movies.py before.avi after.avi [--tolerance N]
"""
import argparse
import json
import subprocess
import sys


def probe(path):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
         "-of", "json", path], check=True, capture_output=True, text=True).stdout
    stream = json.loads(out)["streams"][0]
    return stream["width"], stream["height"]


def frames(path, size):
    proc = subprocess.Popen(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgra", "-"],
                            stdout=subprocess.PIPE)
    try:
        while True:
            data = proc.stdout.read(size)
            if len(data) < size:
                return
            yield data
    finally:
        proc.stdout.close()
        proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=0)
    args = parser.parse_args()
    a_size, b_size = probe(args.before), probe(args.after)
    if a_size != b_size:
        print(f"sizes differ: {a_size} against {b_size}")
        return 1
    frame_bytes = a_size[0] * a_size[1] * 4
    count = differing = largest = 0
    first = None
    a_frames, b_frames = frames(args.before, frame_bytes), frames(args.after, frame_bytes)
    while True:
        a, b = next(a_frames, None), next(b_frames, None)
        if a is None or b is None:
            if a is not None or b is not None:
                print(f"frame counts differ after {count} frames")
                return 1
            break
        if a != b:
            diff = max(abs(x - y) for x, y in zip(a, b) if x != y)
            largest = max(largest, diff)
            if diff > args.tolerance:
                differing += 1
                first = count if first is None else first
        count += 1
    print(f"{count} frames of {a_size[0]} x {a_size[1]}: {differing} differ, largest channel difference {largest}"
          + (f", first at frame {first}" if first is not None else ""))
    return 0 if differing == 0 and count > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
