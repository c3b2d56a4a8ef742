#!/bin/bash
# One picture of every icon as the programs carry it, at 16 and 32 pixels, labelled with
# its identifier, plus the background tiled behind some list text:
#   contact-sheet.sh ICONS.TXT PROBE.DLL BIN_DIR LOG_DIR
# writes LOG_DIR/contact-sheet.png (actual size), LOG_DIR/contact-sheet-x3.png (magnified,
# pixels kept sharp) and LOG_DIR/background-sample.png. Uses tavrin.exe when it exists.
set -euo pipefail

manifest=$1 module=$2 bin=$3 logs=$4
[ -f "$bin/tavrin.exe" ] && module=$bin/tavrin.exe
CONVERT=/usr/bin/convert-im6.q16; [ -x "$CONVERT" ] || CONVERT=convert
font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
fontarg=(); [ -n "$font" ] && fontarg=(-font "$font")
mkdir -p "$logs"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tiles=()
while read -r id _; do
  wrestool -x --type=14 --name="$id" -o "$tmp/$id.ico" "$module"
  icotool -x -w 16 -b 32 -o "$tmp/$id-16.png" "$tmp/$id.ico"
  icotool -x -w 32 -b 32 -o "$tmp/$id-32.png" "$tmp/$id.ico"
  # 16 and 32 side by side on the window colour, the identifier below.
  "$CONVERT" -size 56x36 xc:white "$tmp/$id-16.png" -geometry +4+10 -composite \
    "$tmp/$id-32.png" -geometry +22+2 -composite \
    -gravity south -splice 0x12 "${fontarg[@]}" -pointsize 10 -fill black -annotate +0+0 "$id" \
    "$tmp/tile-$id.png"
  tiles+=("$tmp/tile-$id.png")
done < <(grep -v '^[[:space:]]*\(#\|$\)' "$manifest")

montage "${tiles[@]}" -tile 10x -geometry +2+2 -background '#d4d0c8' "$logs/contact-sheet.png"
"$CONVERT" "$logs/contact-sheet.png" -filter point -resize 300% "$logs/contact-sheet-x3.png"

if [ -f "$bin/Background1.gif" ]; then
  "$CONVERT" -size 400x300 tile:"$bin/Background1.gif" "${fontarg[@]}" -pointsize 11 -fill black \
    -annotate +30+30 'Launch Browser        Win+Ctrl+B     Open http://www.example.com' \
    -annotate +30+50 'Paste Signature       Ctrl+Alt+S     Paste Text' \
    -annotate +30+70 'Dock Window To Top Border   Win+Up   Dock Window' \
    -annotate +30+90 'Restart Computer      Win+Alt+End    Restart Computer' \
    "$logs/background-sample.png"
fi
echo "wrote $logs/contact-sheet.png"
