#!/usr/bin/env bash
# Runs every libFuzzer target of a native build. By default a short bounded smoke run
# (the test command uses it); --long runs each for much longer.
#   scripts/fuzz.sh [--long] [--seconds N] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=15
build="$root/build/native"
while [ $# -gt 0 ]; do
  case "$1" in
    --long) seconds=900 ;;
    --seconds) seconds=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
shopt -s nullglob
fuzzers=("$build"/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets under $build/fuzz (build the native preset first)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for fuzzer in "${fuzzers[@]}"; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work/$name"
  # New inputs go to the scratch folder; the committed seeds are only read.
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "fuzz: $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$name-" "$work/$name" "${seeds[@]}" > "$work/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; its log:" >&2
    tail -50 "$work/$name.log" >&2
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name"-* "$build/fuzz-artifacts/" 2>/dev/null || true
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$work/$name.log" | tail -2 | sed "s/^/fuzz: $name: /"
  fi
done
exit $status
