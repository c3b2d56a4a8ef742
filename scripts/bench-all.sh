#!/usr/bin/env bash
# Every benchmark of the project, one after the other, each figure with its goal beside it,
# and at the end the performance goals of this release one by one, met or MISSED:
#   scripts/bench-all.sh [BUILD_DIR]            (default build/windows-x64)
# - settings start-up with 0 to 200,000 shortcuts, the executor running, against a bare
#   program that shows the same window and list (goals 1-3), and the search box per keystroke;
# - deleting 1,000 of 2,000 selected shortcuts, end to end, with the executor reloading;
# - importing 1,000 shortcuts of a JSON file into 10,000, end to end, with the executor reloading;
# - the executor: press to operation on 10,000 records with the key on the last one, the record
#   lookup against a walk of the file, a reload, its memory (goal 4);
# - the record store (scripts/bench-records.sh), also against the least a crash-safe change
#   costs (goal 4);
# - the wizard and the property sheet against a bare program (goal 4), the Paste Text page with
#   texts up to the longest, and the paste and window commands (scripts/bench-extext.sh).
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
out=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-bench-all.XXXXXX")
trap 'rm -rf "$out"' EXIT

load() {
  echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
}
section() { printf '\n== %s\n' "$1"; }
status=0
# Runs a part, shows its report and keeps it for the summary.
part() {
  local name=$1
  shift
  "$@" 2>&1 | tee "$out/$name.txt"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
}

section "machine before"
load | tee "$out/load-before.txt"

section "settings start-up: from the start to the window shown with every item in its list, the executor running"
part startup tests/e2e/settings/bench/run.sh "$build" 0 1000 10000 30000 100000 200000 -r9

section "search box: a keystroke at 10,000 shortcuts, until the list is filtered and drawn"
part search tests/e2e/settings/bench/run.sh "$build" -s 10000

section "deleting 1,000 of 2,000 selected shortcuts, end to end (goal: < 2,000 ms)"
part delete tests/e2e/settings/bench/run.sh "$build" -d 2000 1000

section "importing 1,000 shortcuts into 10,000, end to end, the executor reloading (goal: <= 2,000 ms)"
part import tests/e2e/exchange/bench/run.sh "$build" 10000 1000 3

section "executor (goals: the lookup constant, not growing with the file; press and reload within 1.1x the bare program)"
part executor scripts/bench-executor.sh "$build" 1000 10000

section "record store (goals: every change within 2x of a memmove of the bytes it moves plus one remap; with its crash safety, within 2x of the least a crash-safe change costs)"
if [ -x scripts/bench-records.sh ]; then
  part records scripts/bench-records.sh "$build"
else
  echo "scripts/bench-records.sh is not there"
  status=1
fi

section "wizard and property sheet (goals: each step within 1.5x the bare program at 10 and 10,000, none above 1 s)"
part wizard tests/e2e/wizard/bench/run.sh "$build" 10 10000

section "Paste Text page with long texts (goal: open, type and OK under 2 s at 1,048,575 characters)"
part pastetext tests/e2e/keyboard/bench/run.sh "$build" -r3

section "paste and window commands (scripts/bench-extext.sh)"
part extext scripts/bench-extext.sh "$build"

section "machine after"
load | tee "$out/load-after.txt"

# ---- the goals, one a line -------------------------------------------------------------------
section "performance goals"
summary() {
  # Goals 1-3 and the search box: the benchmark states each one with its verdict.
  grep -h -E '^(goal [0-9]|search goal):' "$out/startup.txt" "$out/search.txt" 2>/dev/null
  # Goal 4, executor: the press's median and the reload, each against the bare program.
  awk '/^\(a\) press/ { a = 1 } a && $1 == "median" { r = $NF; sub(/x$/, "", r);
         printf "goal 4: executor press within 1.1x the bare program: %s  %s\n", $NF, (r + 0 <= 1.1 ? "met" : "MISSED"); a = 0 }
       /^\(b\) reload/ { b = 1; next } b { r = $NF; sub(/x$/, "", r);
         printf "goal 4: executor reload within 1.1x the bare program: %s  %s\n", $NF, (r + 0 <= 1.1 ? "met" : "MISSED"); b = 0 }' \
    "$out/executor.txt" 2>/dev/null
  # Goal 4, wizard and sheet: every step's ratio at 10 and 10,000 shortcuts.
  awk 'NF == 5 && ($2 == 10 || $2 == 10000) && $5 ~ /^[0-9.]+$/ {
         printf "goal 4: %s at %d within 1.5x the bare sheet program: %.2fx (%s ms against %s)  %s\n", $1, $2, $5, $3, $4,
                ($5 + 0 <= 1.5 ? "met" : "MISSED") }' "$out/wizard.txt" 2>/dev/null
  # Goal 4, record store: every change against the least a crash-safe change costs.
  awk '/^record store, / { records = $3 }
       ($NF == "yes" || $NF == "NO") && $(NF-1) ~ /x$/ {
         name = $1; for (i = 2; $i !~ /^[0-9.]+$/; ++i) name = name " " $i
         printf "goal 4: store, %s of %s records, within 2x the crash-safe floor: %s  %s\n", name, records, $(NF-1),
                ($NF == "yes" ? "met" : "MISSED") }' \
    "$out/records.txt" 2>/dev/null
  # The Paste Text page: open, type and OK with the longest text, in one line and in many.
  awk '$1 == "1048575" { kind = $2 " " $3; if ($NF == "ms")
         printf "paste text goal: open, type and OK at 1,048,575 characters (%s) under 2,000 ms: %s ms  %s\n", kind,
                $(NF-1), ($(NF-1) + 0 < 2000 ? "met" : "MISSED");
       else printf "paste text goal: open, type and OK at 1,048,575 characters (%s) under 2,000 ms: over the limit  MISSED\n", kind }' \
    "$out/pastetext.txt" 2>/dev/null
}
summary | tee "$out/goals.txt"
expected=$(grep -c . "$out/goals.txt")
missed=$(grep -c 'MISSED$' "$out/goals.txt")
echo "load before: $(cat "$out/load-before.txt")"
echo "load after:  $(cat "$out/load-after.txt")"
if [ "$expected" -lt 12 ]; then
  echo "some benchmarks printed no goal figures: see their parts above"
  status=1
fi
if [ "$missed" -gt 0 ]; then
  echo "goals MISSED: $missed of $expected"
  grep 'MISSED$' "$out/goals.txt"
else
  echo "every goal met ($expected figures)"
fi
exit $status
