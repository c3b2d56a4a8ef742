#!/usr/bin/env bash
# Draws the artwork without a Windows build and writes magnified sheets for review:
#   scripts/art-preview.sh [OUTPUT_DIR]        (default build/art-preview)
# OUTPUT_DIR/sheet-16.png shows every icon at 16 pixels, enlarged six times with the
# pixels kept square; sheet-32.png and sheet-48.png show the larger sizes at 1:1 and
# enlarged three times; cursor.png and bitmap190.png the cursor and the wizard picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/art-preview}
bash "$root/resources/art/make-art.sh" "$root/resources/art" "$out"
CONVERT=/usr/bin/convert-im6.q16; [ -x "$CONVERT" ] || CONVERT=convert
font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
ids=$(grep -v '^[[:space:]]*\(#\|$\)' "$root/resources/art/icons.txt" | awk '{ print $1 }')

sheet() {  # SIZE SCALE OUTPUT
  local size=$1 scale=$2 tiles=() id
  for id in $ids; do
    "$CONVERT" "$out/png/$id-$size.png" -background white -flatten -filter point -resize "$scale" \
      -gravity south -splice 0x14 ${font:+-font "$font"} -pointsize 11 -annotate +0+0 "$id" \
      "$out/png/tile-$id-$size.png"
    tiles+=("$out/png/tile-$id-$size.png")
  done
  montage "${tiles[@]}" -tile 10x -geometry +3+3 -background '#d4d0c8' "$3"
}
sheet 16 600% "$out/sheet-16.png"
sheet 32 300% "$out/sheet-32.png"
sheet 48 100% "$out/sheet-48.png"
"$CONVERT" "$out/png/cursor243.png" -background '#3a6ea5' -flatten -filter point -resize 800% "$out/cursor.png"
"$CONVERT" "$out/bitmap190.bmp" -filter point -resize 400% "$out/bitmap190.png"
echo "sheets in $out"
