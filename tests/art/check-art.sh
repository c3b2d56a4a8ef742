#!/bin/bash
# Reads the pictures back out of the built modules and fails on anything missing:
#   check-art.sh ICONS.TXT PROBE.DLL BIN_DIR
# - PROBE.DLL and, when present, BIN_DIR/tavrin.exe: every icon of ICONS.TXT, cursor 243,
#   bitmap 190;
# - BIN_DIR/tavrexec.exe, when present: icon 101, and every other listed icon it carries;
# - BIN_DIR/Background1.gif: light enough everywhere for black text.
# Every icon must hold 16, 32 and 48 pixels, each in 32 bits and in 8 bits.
set -uo pipefail

manifest=$1 probe=$2 bin=$3
CONVERT=/usr/bin/convert-im6.q16; [ -x "$CONVERT" ] || CONVERT=convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mapfile -t ids < <(grep -v '^[[:space:]]*\(#\|$\)' "$manifest" | awk '{ print $1 }')
[ "${#ids[@]}" -gt 0 ] || { echo "FAIL: no identifiers in $manifest"; exit 1; }

# check_icon MODULE ID: the group icon ID exists with every size in both depths.
check_icon() {
  local module=$1 id=$2
  local ico=$tmp/$id.ico list size depth
  if ! wrestool -x --type=14 --name="$id" -o "$ico" "$module" 2>/dev/null || [ ! -s "$ico" ]; then
    fail "$(basename "$module"): icon $id is missing"; return
  fi
  list=$(icotool -l "$ico")
  for size in 16 32 48; do
    for depth in 32 8; do
      grep -q -- "--width=$size --height=$size --bit-depth=$depth " <<<"$list" ||
        fail "$(basename "$module"): icon $id has no ${size}x$size image in $depth bits"
    done
  done
  # A 32-bit image must really carry partial transparency (soft edges), not just a mask.
  icotool -x -w 32 -b 32 -o "$tmp/$id-32.png" "$ico" 2>/dev/null
  if [ -s "$tmp/$id-32.png" ]; then
    local alphas
    alphas=$("$CONVERT" "$tmp/$id-32.png" -alpha extract -format %k info:)
    [ "$alphas" -gt 2 ] || fail "$(basename "$module"): icon $id at 32 bits has no soft alpha"
  fi
}

u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
# wrestool rebuilds a .cur whose directory counts the 4-byte hot spot of every image
# resource into the image's size (one more than the data it writes); icotool then refuses
# the file, so the sizes are written again without it.
fix_cursor_sizes() {
  local cur=$1 count i size
  count=$(u16 "$cur" 4)
  for ((i = 0; i < count; i++)); do
    size=$(($(u32 "$cur" $((6 + 16 * i + 8))) - 4))
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $((size >> 8 & 255)) \
      $((size >> 16 & 255)) $((size >> 24 & 255)))" |
      dd of="$cur" bs=1 seek=$((6 + 16 * i + 8)) conv=notrunc status=none
  done
}

check_cursor() {
  local module=$1 cur=$tmp/243.cur list hx hy
  if ! wrestool -x --type=12 --name=243 -o "$cur" "$module" 2>/dev/null || [ ! -s "$cur" ]; then
    fail "$(basename "$module"): cursor 243 is missing"; return
  fi
  fix_cursor_sizes "$cur"
  list=$(icotool -l "$cur")
  grep -q -- "--cursor .*--width=32 --height=32 --bit-depth=32 " <<<"$list" ||
    fail "$(basename "$module"): cursor 243 has no 32x32 image in 32 bits"
  # The hot spot is where the click lands: it must lie on the drawn finger tip.
  hx=$(sed -n 's/.*--hotspot-x=\([0-9]*\).*/\1/p' <<<"$list" | head -n 1)
  hy=$(sed -n 's/.*--hotspot-y=\([0-9]*\).*/\1/p' <<<"$list" | head -n 1)
  icotool -x -w 32 -b 32 -o "$tmp/243.png" "$cur" 2>/dev/null
  local alpha below
  alpha=$("$CONVERT" "$tmp/243.png" -alpha extract -format "%[fx:int(255*p{$hx,$hy})]" info:)
  [ "$alpha" -gt 128 ] || fail "$(basename "$module"): cursor 243 hot spot $hx,$hy is not on the picture"
  below=$("$CONVERT" "$tmp/243.png" -alpha extract -format "%[fx:int(255*p{$hx,$((hy - 1))})]" info:)
  [ "$hy" -eq 0 ] || [ "$below" -lt 128 ] || fail "$(basename "$module"): cursor 243 hot spot $hx,$hy is not the top of the finger"
}

check_bitmap() {
  local module=$1 bmp=$tmp/190.bmp off=0 w h bpp
  if ! wrestool -x --type=2 --name=190 -o "$bmp" "$module" 2>/dev/null || [ ! -s "$bmp" ]; then
    fail "$(basename "$module"): bitmap 190 is missing"; return
  fi
  # wrestool puts a file header in front of the resource's BITMAPINFOHEADER.
  [ "$(head -c 2 "$bmp")" = BM ] && off=14
  w=$(od -An -tu4 -j $((off + 4)) -N4 "$bmp" | tr -d ' ')
  h=$(od -An -tu4 -j $((off + 8)) -N4 "$bmp" | tr -d ' ')
  bpp=$(od -An -tu2 -j $((off + 14)) -N2 "$bmp" | tr -d ' ')
  [ "$w" = 49 ] && [ "$h" = 49 ] && [ "$bpp" = 24 ] ||
    fail "$(basename "$module"): bitmap 190 is ${w}x${h}x$bpp, not 49x49x24"
}

check_all() {
  local module=$1 id
  echo "checking $module"
  for id in "${ids[@]}"; do check_icon "$module" "$id"; done
  check_cursor "$module"
  check_bitmap "$module"
}

[ -f "$probe" ] || { echo "FAIL: $probe was not built"; exit 1; }
check_all "$probe"
[ -f "$bin/tavrin.exe" ] && check_all "$bin/tavrin.exe"
if [ -f "$bin/tavrexec.exe" ]; then
  echo "checking $bin/tavrexec.exe"
  check_icon "$bin/tavrexec.exe" 101
  present=$(wrestool -l --type=14 "$bin/tavrexec.exe" 2>/dev/null | sed -n 's/.*--name=\([0-9]*\).*/\1/p')
  for id in $present; do
    [ "$id" = 101 ] || ! grep -qx "$id" <(printf '%s\n' "${ids[@]}") || check_icon "$bin/tavrexec.exe" "$id"
  done
fi

gif=$bin/Background1.gif
if [ ! -s "$gif" ]; then
  fail "Background1.gif is not in $bin"
else
  read -r format minimum < <("$CONVERT" "$gif[0]" -colorspace Gray -format "%m %[fx:int(100*minima)]" info:)
  [ "$format" = GIF ] || fail "Background1.gif is $format, not GIF"
  # Black text stays readable when the darkest spot of the picture is still light.
  [ "$minimum" -ge 80 ] || fail "Background1.gif has spots as dark as $minimum% grey"
fi

if [ "$failures" -gt 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all pictures present"
