#!/usr/bin/env bash
# Draws the logo the main window's preview box shows when no picture is chosen (the program's
# name on the icon's blue gradient) at 240 x 180 pixels and, for screens of twice the density,
# at 480 x 360, with ImageMagick. The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

draw() {  # scale file
  convert -size "$((240 * $1))x$((180 * $1))" gradient:'#1D4F91-#7FB2E5' -fill white -gravity center \
    -font DejaVu-Sans-Bold -pointsize $((34 * $1)) -annotate +0-$((12 * $1)) Albryn \
    -font DejaVu-Sans -pointsize $((13 * $1)) -annotate +0+$((24 * $1)) 'Web Page Generator' \
    -depth 8 -define png:exclude-chunks=date,time -strip "$2"
}

draw 1 logo.png
draw 2 logo@2x.png
