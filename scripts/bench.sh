#!/usr/bin/env bash
# Builds the optimised host benchmarks and prints a report: records per second and bytes per
# second of the record walk and of the decoders, next to a plain scan of the same buffer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target store_bench >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
build/bench/bench/store_bench --benchmark_min_time=0.3 --benchmark_format=console \
  --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
by = {r["name"]: r for r in runs}
print("\nReport (records/s, MB/s, share of the plain memory scan):")
for n in (1000, 100000):
    scan = by[f"BM_MemoryScan/{n}"]["bytes_per_second"]
    for name in ("BM_MemoryScan", "BM_RecordWalk", "BM_WalkAndDecode"):
        r = by[f"{name}/{n}"]
        print(f"  {name[3:]:<14} {n:>7} records: {r['records/s']/1e6:9.2f} M records/s "
              f"{r['bytes_per_second']/1e6:10.1f} MB/s  ({r['bytes_per_second']/scan:6.2f}x scan)")
PY
