#!/usr/bin/env bash
# Pictures of the settings program at 100% and 150% (96 and 144 DPI): the main window, every
# wizard page, one property sheet per group with its tabs, the Change Icon dialog:
#   tests/e2e/keyboard/pictures.sh [BUILD_DIR [OUT_DIR]]   (default build/windows-x64 and its
#                                                          test-logs/pictures)
# Builds the programs, brings a private Wine harness up, takes the pictures (PNG files in
# OUT_DIR/dpi-96 and OUT_DIR/dpi-144), takes the harness down again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
out=${2:-$build/test-logs/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake --build "$build" --target keyboard_e2e_tests tavrin tavrexec tavrin_e2e_anchor >/dev/null
# shellcheck source=../../../scripts/wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrin-pictures
export TAVRIN_TEST_LOG_DIR="Z:${out//\//\\}"
"$W" "$build/tests/keyboard_e2e_tests.exe" --gtest_also_run_disabled_tests --gtest_filter='*Pictures*' | tr -d '\r'
for bmp in "$out"/dpi-*/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "pictures in $out"
