#!/usr/bin/env bash
# The record store's benchmark under Wine: builds it, brings up a private Wine harness, runs
# BUILD_DIR/tests/records_bench.exe and prints its report (append, rename, resize and delete
# on a file of RECORDS records against a memmove of the bytes that must move, and one remap).
#   scripts/bench-records.sh [BUILD_DIR] [RECORDS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
records=${2:-10000}
runs=${3:-101}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target records_bench tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" records-bench
"$W" "$build/tests/records_bench.exe" "$records" "$runs" | tr -d '\r'
