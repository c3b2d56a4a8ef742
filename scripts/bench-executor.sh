#!/usr/bin/env bash
# The executor's benchmark under Wine: builds the Windows programs, brings up a private
# Wine harness, runs build/windows-x64/tests/executor_bench.exe and prints its report
# ((a) press to operation entry against a bare hot key program, (b) reload of a
# 10,000-record file against a bare read-and-register loop, (c) memory of tavrexec.exe).
#   scripts/bench-executor.sh [BUILD_DIR] [PRESSES] [RECORDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
presses=${2:-1000}
records=${3:-10000}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target executor_bench tavrexec tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrexec-bench
"$W" "$build/tests/executor_bench.exe" "$presses" "$records" | tr -d '\r'
