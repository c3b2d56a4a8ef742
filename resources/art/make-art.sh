#!/bin/bash
# Builds every picture of the two programs from the SVG drawings beside this script:
#   make-art.sh SOURCE_DIR OUTPUT_DIR
# writes OUTPUT_DIR/iconNNN.ico (one per line of icons.txt), cursor243.cur,
# bitmap190.bmp, Background1.gif, the installer's installer-welcome.bmp and
# installer-header.bmp, and art.stamp, plus the intermediate PNGs in
# OUTPUT_DIR/png and the SVGs as rendered (shared defs merged in) in OUTPUT_DIR/svg.
#
# Each icon is drawn once on a 32-unit grid. Before rendering, common.svg (palette,
# gradients, outline widths, shared parts) is merged in after the <svg> line,
# followed by a style for the target size: at 16 pixels outlines become one whole
# pixel, rectangles snap to the pixel grid and elements of class "big" disappear;
# at 32 and 48 pixels elements of class "small" disappear. A drawing that needs a
# different picture at 16 pixels can have NNN-name-16.svg beside it.
set -euo pipefail

src=$(cd "$1" && pwd)
out=$2
mkdir -p "$out/png" "$out/svg"
out=$(cd "$out" && pwd)

# Debian's ImageMagick 6 binary, not a wrapper that may sit earlier in PATH.
CONVERT=${CONVERT:-}
if [ -z "$CONVERT" ]; then
  for c in /usr/bin/convert-im6.q16 /usr/bin/convert; do
    if [ -x "$c" ]; then CONVERT=$c; break; fi
  done
fi
: "${CONVERT:=convert}"
export CONVERT
for tool in rsvg-convert icotool; do
  command -v "$tool" >/dev/null || { echo "make-art.sh: $tool is missing (librsvg2-bin, icoutils)" >&2; exit 1; }
done

# compose SVG SIZE OUT.svg: the drawing with the shared defs and the size style merged in.
compose() {
  local svg=$1 size=$2 dst=$3 style
  if [ "$size" = 16 ]; then
    style='<style>.big{display:none} .o{stroke-width:2} .o2{stroke-width:2} .hl{stroke-width:2} rect,.snap,.line{shape-rendering:crispEdges}</style>'
  else
    style='<style>.small{display:none}</style>'
  fi
  awk -v common="$src/common.svg" -v style="$style" '
    { print }
    !done && /<svg[ >]/ {
      while ((getline line < common) > 0) if (line !~ /<\/?svg[ >]/ && line !~ /^<\?xml/) print line
      print style
      done = 1
    }' "$svg" > "$dst"
}

# icon ID NAME: iconID.ico with 16, 32 and 48 pixels in 32 bits (alpha) and 8 bits (mask).
icon() {
  local id=$1 name=$2 size svg args=()
  for size in 16 32 48; do
    svg=$src/icons/$id-$name.svg
    if [ "$size" = 16 ] && [ -e "$src/icons/$id-$name-16.svg" ]; then svg=$src/icons/$id-$name-16.svg; fi
    compose "$svg" "$size" "$out/svg/$id-$size.svg"
    rsvg-convert -w "$size" -h "$size" "$out/svg/$id-$size.svg" -o "$out/png/$id-$size.png"
    # The 256-colour image: alpha cut at half, colours from the drawing itself.
    "$CONVERT" "$out/png/$id-$size.png" -channel A -threshold 50% +channel \
      +dither -colors 255 -define png:exclude-chunks=date,time "PNG8:$out/png/$id-$size-8.png"
    args+=(-b 32 "$out/png/$id-$size.png")
  done
  for size in 16 32 48; do args+=(-b 8 "$out/png/$id-$size-8.png"); done
  icotool -c -o "$out/icon$id.ico.tmp" "${args[@]}"
  mv "$out/icon$id.ico.tmp" "$out/icon$id.ico"
}

if [ "${3:-}" = --icon ]; then
  icon "$4" "$5"
  exit 0
fi

# Icons, several at a time: the list is long and every step is a separate process.
jobs=$(nproc 2>/dev/null || echo 2)
grep -v '^[[:space:]]*\(#\|$\)' "$src/icons.txt" | awk '{ print $1, $2 }' |
  xargs -P "$jobs" -n 2 bash "$src/make-art.sh" "$src" "$out" --icon

# Cursor 243: drawn pixel for pixel at 32 by 32; the hot spot is the tip of the index finger.
compose "$src/cursor243.svg" 32 "$out/svg/cursor243.svg"
rsvg-convert -w 32 -h 32 "$out/svg/cursor243.svg" -o "$out/png/cursor243.png"
"$CONVERT" "$out/png/cursor243.png" -channel A -threshold 50% +channel +dither -colors 255 \
  -define png:exclude-chunks=date,time "PNG8:$out/png/cursor243-8.png"
icotool -c --cursor -X 11 -Y 1 -o "$out/cursor243.cur.tmp" -b 32 "$out/png/cursor243.png" -b 8 "$out/png/cursor243-8.png"
mv "$out/cursor243.cur.tmp" "$out/cursor243.cur"

# Bitmap 190: the wizard header sits on white, so the picture is flattened onto white; 24 bits, no palette.
compose "$src/bitmap190.svg" 32 "$out/svg/bitmap190.svg"
rsvg-convert -w 49 -h 49 "$out/svg/bitmap190.svg" -o "$out/png/bitmap190.png"
"$CONVERT" "$out/png/bitmap190.png" -background white -alpha remove -alpha off -type TrueColor \
  "BMP3:$out/bitmap190.bmp"

# The list's tiling background.
compose "$src/background1.svg" 32 "$out/svg/background1.svg"
rsvg-convert "$out/svg/background1.svg" -o "$out/png/background1.png"
"$CONVERT" "$out/png/background1.png" -background white -alpha remove -alpha off +dither -colors 64 \
  "GIF:$out/Background1.gif"

# The installer's pictures, at the sizes NSIS's pages take them: the Welcome and Finish
# picture (164 by 314) and the header picture (150 by 57, on the header's white); 24 bits.
compose "$src/installer-welcome.svg" 32 "$out/svg/installer-welcome.svg"
rsvg-convert -w 164 -h 314 "$out/svg/installer-welcome.svg" -o "$out/png/installer-welcome.png"
"$CONVERT" "$out/png/installer-welcome.png" -background white -alpha remove -alpha off -type TrueColor \
  "BMP3:$out/installer-welcome.bmp"
compose "$src/installer-header.svg" 32 "$out/svg/installer-header.svg"
rsvg-convert -w 150 -h 57 "$out/svg/installer-header.svg" -o "$out/png/installer-header.png"
"$CONVERT" "$out/png/installer-header.png" -background white -alpha remove -alpha off -type TrueColor \
  "BMP3:$out/installer-header.bmp"

touch "$out/art.stamp"
