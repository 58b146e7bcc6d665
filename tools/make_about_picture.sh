#!/bin/sh
# Draws the About picture (bitmap resource 171) into src/resources/about_picture.png.
# The build compiles that PNG into the program; run this after changing the drawing.
# Needs g++ and Qt 6 (qt6-base-dev), as the program itself does.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../src/resources/about_picture.png"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -fPIC -o "$work/about_picture" "$here/about_picture/about_picture.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
"$work/about_picture" "$work/about_picture.png"
mv "$work/about_picture.png" "$out"
echo "wrote $out"
