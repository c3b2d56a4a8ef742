#!/usr/bin/env bash
# Every benchmark of the project, one after the other, each figure with its goal beside it:
#   scripts/bench-all.sh [BUILD_DIR]            (default build/windows-x64)
# - settings start-up with 0, 1,000 and 10,000 shortcuts, the executor running, against bare
#   list programs (images one by one, and in strips as the program adds them);
# - deleting 1,000 of 2,000 selected shortcuts, end to end, with the executor reloading;
# - importing 1,000 shortcuts of a JSON file into 10,000, end to end, with the executor reloading;
# - the executor: press to operation on 10,000 records with the key on the last one, the record
#   lookup against a walk of the file, a reload, its memory;
# - the record store (scripts/bench-records.sh), also against the least a crash-safe change
#   costs;
# - the wizard and the property sheet against a bare program, and the paste and window
#   commands (scripts/bench-extext.sh).
# Each part brings its own throwaway Wine harness up and down. The machine's load is printed
# before and after: figures taken on a busy machine are not comparable.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" >/dev/null || { echo "the Windows build failed" >&2; exit 1; }
cmake --build "$build" --target settings_startup_bench executor_bench tavrin_e2e_anchor >/dev/null ||
  { echo "the benchmark programs did not build" >&2; exit 1; }

load() {
  echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
}
section() { printf '\n== %s\n' "$1"; }
status=0

section "machine before"
load

section "settings start-up, start to first idle, the executor running (goals: 1,000 < 500 ms, 10,000 < 1,500 ms)"
tests/e2e/settings/bench/run.sh "$build" 0 1000 10000 -r5 || status=1

section "deleting 1,000 of 2,000 selected shortcuts, end to end (goal: < 2,000 ms)"
tests/e2e/settings/bench/run.sh "$build" -d 2000 1000 || status=1

section "importing 1,000 shortcuts into 10,000, end to end, the executor reloading (goal: <= 2,000 ms)"
tests/e2e/exchange/bench/run.sh "$build" 10000 1000 3 || status=1

section "executor (goals: the lookup constant, not growing with the file; press within a few ms of the bare program)"
scripts/bench-executor.sh "$build" 1000 10000 || status=1

section "record store (goals: every change within 2x of a memmove of the bytes it moves plus one remap; with its crash safety, within 2x of the least a crash-safe change costs)"
if [ -x scripts/bench-records.sh ]; then
  scripts/bench-records.sh "$build" || status=1
else
  echo "scripts/bench-records.sh is not there"
fi

section "wizard and property sheet (goals: each step under 1.5x the bare program, none above 1 s at 10,000)"
tests/e2e/wizard/bench/run.sh "$build" 10 10000 || status=1

section "paste and window commands (scripts/bench-extext.sh)"
scripts/bench-extext.sh "$build" || status=1

section "machine after"
load
exit $status
