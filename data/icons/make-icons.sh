#!/usr/bin/env bash
# Renders the program's icon for the desktop's hicolor theme from its own
# pixel images: the frame icon (32 pixels, resources/pointers/1000.xpm) and
# its 16-pixel drawing beside this script. Pixels are copied, never smoothed:
# 48 is the 16-pixel drawing three times over, 256 the frame icon eight
# times, and the scalable SVG one square per pixel of the frame icon.
# The results are committed; run this again after changing either image.
# Needs ImageMagick (convert).
set -euo pipefail
cd "$(dirname "$0")"
frame_icon=../../resources/pointers/1000.xpm
small_icon=dorvant-16.xpm

png() {  # png SOURCE PERCENT SIZE
    mkdir -p "hicolor/$3x$3/apps"
    convert "$1" -sample "$2%" -strip -define png:exclude-chunks=date,time "hicolor/$3x$3/apps/dorvant.png"
}
png "$small_icon" 100 16
png "$frame_icon" 100 32
png "$small_icon" 300 48
png "$frame_icon" 800 256

# XPM: a header line "width height colours chars-per-pixel [hot spot]",
# one line per colour ("k c #000000", "  c None"), then the rows.
mkdir -p hicolor/scalable/apps
awk -F'"' '
    /^"/ { line[++n] = $2 }
    END {
        split(line[1], head, " ")
        width = head[1]; height = head[2]; colours = head[3]
        for (i = 2; i <= colours + 1; ++i) {
            key = substr(line[i], 1, 1)
            value = substr(line[i], 5)
            colour[key] = value == "None" ? "" : value
        }
        printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n", width, height, width, height
        for (y = 0; y < height; ++y) {
            row = line[colours + 2 + y]
            for (x = 0; x < width; x = end) {
                key = substr(row, x + 1, 1)
                for (end = x + 1; end < width && substr(row, end + 1, 1) == key; ++end) {}
                if (colour[key] != "")
                    printf "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", x, y, end - x, colour[key]
            }
        }
        printf "</svg>\n"
    }' "$frame_icon" > hicolor/scalable/apps/dorvant.svg
