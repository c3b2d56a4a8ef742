#!/usr/bin/env bash
# The paste and window actions' benchmark under Wine: builds the Windows programs, brings up a
# private Wine harness, runs build/windows-x64/tests/extext_bench.exe against a copy of
# tavrexec.exe and prints its report: press to text present (1 KB and 100,000 characters)
# and press to window state changed (Maximize, Dock), each against a bare program.
#   scripts/bench-extext.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
rounds=${2:-20}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target extext_bench tavrexec tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrexec-extext-bench
work=$WINE_SESSION_STATE/bench
mkdir -p "$work"
cp "$build/bin/tavrexec.exe" "$work/"
"$W" "$build/tests/extext_bench.exe" "Z:${work//\//\\}" "$rounds" | tr -d '\r'
