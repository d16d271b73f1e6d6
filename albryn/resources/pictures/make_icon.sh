#!/usr/bin/env bash
# Draws the program's icon (a white "A" on a blue gradient) at 64 pixels and, for screens of
# twice the density, at 128 pixels, with ImageMagick. The PNGs are committed; run this again only
# to change them.
set -euo pipefail
cd "$(dirname "$0")"

draw() {  # size file
  convert -size "$1x$1" gradient:'#1D4F91-#7FB2E5' -font DejaVu-Sans-Bold -pointsize $(($1 * 11 / 16)) \
    -fill white -gravity center -annotate +0+0 A -depth 8 -define png:exclude-chunks=date,time -strip "$2"
}

draw 64 icon.png
draw 128 icon@2x.png
