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

state=$(mktemp -d "${TMPDIR:-/tmp}/tavrexec-bench.XXXXXX")
export TAVRIN_E2E_STATE=$state
harness=$root/tests/e2e/harness.sh
finish() { "$harness" down >/dev/null 2>&1 || true; rm -rf "$state"; }
trap finish EXIT
"$harness" up "$build" >/dev/null 2>&1 || { echo "the Wine harness did not come up" >&2; exit 1; }
# shellcheck source=/dev/null
source "$state/env"
"$W" "$build/tests/executor_bench.exe" "$presses" "$records" | tr -d '\r'
