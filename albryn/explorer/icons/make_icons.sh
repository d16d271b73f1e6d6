#!/usr/bin/env bash
# Draws the eleven list icons of the FTP Explorer (32x32 PNG) with ImageMagick. The PNGs are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

# A sheet of paper with a coloured band and a short label.
page() {  # name band-colour label
  convert -size 32x32 xc:none \
    -fill white -stroke '#555555' -strokewidth 1 -draw "polygon 6,2 21,2 27,8 27,30 6,30" \
    -fill '#dddddd' -draw "polygon 21,2 21,8 27,8" \
    -fill "$2" -stroke none -draw "rectangle 7,17 26,28" \
    -fill white -font DejaVu-Sans-Bold -pointsize 8 -gravity center -annotate +0+7 "$3" \
    -strip "$1.png"
}

# A folder, optionally with a mark on its front.
folder() {  # name mark-colour
  convert -size 32x32 xc:none \
    -fill '#d8a93a' -stroke '#8a6a1c' -strokewidth 1 -draw "polygon 2,7 12,7 15,10 29,10 29,27 2,27" \
    -fill '#f2c94c' -draw "polygon 2,13 29,13 29,27 2,27" \
    ${2:+-fill "$2" -stroke none -draw "circle 16,20 16,16"} \
    -strip "$1.png"
}

page excel '#1e7b45' XLS
page word '#2b579a' DOC
page access '#a4373a' MDB
page html '#e06c1f' HTM
page pad '#7a7a7a' TXT
page zip '#6b4fa3' ZIP
page wav '#1b8fa8' WAV
page unknown '#b0b0b0' '?'
convert -size 32x32 xc:none -fill '#2f80ed' -stroke '#1c4f94' -draw "circle 16,16 16,3" \
  -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 18 -gravity center -annotate +0+0 '?' \
  -strip help.png
folder folder
folder webfolder '#2f80ed'
