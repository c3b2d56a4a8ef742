#!/usr/bin/env bash
# The record store's benchmark under Wine: builds it, brings up a private Wine harness and
# runs BUILD_DIR/tests/records_bench.exe on files of 10 and of 10,000 records (or the sizes
# given). Each change (append, rename, resize, delete) is timed against what it must do at
# the least, alternating run by run: a memmove of the bytes that must move in a warm heap
# block plus one remap of a file of the same size, measured in the same run. The goal
# printed beside each figure: store <= 2 x (memmove + remap). The store's time includes its
# crash safety; the journal (create, write, flush, delete) and the data file's flush are
# shown on their own. A second table sets the store's total against the least that any change
# which must survive a power cut costs (the overwritten bytes copied to a file of their own and
# flushed, the data file flushed, the copy deleted, on top of the memmove and remap): goal
# store <= 2 x that floor. The machine's load is printed with the figures.
#   scripts/bench-records.sh [BUILD_DIR] [RUNS] [RECORDS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows-x64}
runs=${2:-11}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 10000)
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target records_bench tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" records-bench
for records in "${sizes[@]}"; do
  echo "machine load (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
  "$W" "$build/tests/records_bench.exe" "$records" "$runs" | tr -d '\r'
  echo
done
echo "machine load after: $(cut -d' ' -f1-3 /proc/loadavg)"
