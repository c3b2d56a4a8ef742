#!/usr/bin/env bash
# The executor's benchmarks under Wine: builds the Windows programs, brings up a private
# Wine harness and prints their reports:
#   - build/windows-x64/tests/executor_bench.exe: (a) press to operation entry against a bare
#     hot key program, (b) a reload of a 10,000-record file, unchanged and after one change,
#     against the old way and the least it needs, (c) memory of tavrexec.exe;
#   - build/windows-x64/tests/status_bench.exe: the settings program's refresh of 10,000
#     statuses at once, and the time from the executor's change to the list showing it;
#   - the storm: STORM presses of one shortcut while the file is saved every 100 ms (the
#     health tests' storm, with more presses), and how many were lost.
#   scripts/bench-executor.sh [BUILD_DIR] [PRESSES] [RECORDS] [STORM]   defaults 1000 10000 20000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
presses=${2:-1000}
records=${3:-10000}
storm=${4:-20000}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target executor_bench status_bench health_e2e_tests tavrexec tavrin tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrexec-bench
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$W" "$build/tests/executor_bench.exe" "$presses" "$records" | tr -d '\r'
echo
"$W" "$build/tests/status_bench.exe" "$records" | tr -d '\r'
echo
echo "storm of presses while the settings program saves every 100 ms"
TAVRIN_STORM_PRESSES=$storm "$W" "$build/tests/health_e2e_tests.exe" --gtest_filter='*AStormOfPresses*' </dev/null |
  tr -d '\r' | grep -E '^storm:|presses lost|(OK|FAILED) \]' || true
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
