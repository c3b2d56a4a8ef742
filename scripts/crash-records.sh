#!/usr/bin/env bash
# The record store killed at random moments: a program that changes a data file of a few
# thousand records through the store (appends, resizes, deletes, renames, enable changes)
# is started under Wine and killed with kill -9 of its own PID after a random time; then the
# file is checked: what the executor would register beside it as the kill left it, and the
# file the settings program's next open finds, byte for byte against the model before and
# after the interrupted step. One line per kill, then the figures.
#   scripts/crash-records.sh [--kills N] [--records N] [--seed N] [BUILD_DIR]
# Inside a running test harness (TAVRIN_E2E_STATE, as CTest runs it) it uses that one;
# otherwise it brings up a throwaway one. Exit status 0 when no kill lost or tore anything.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=250
records=3000
seed=$(( $(date +%s) % 100000 ))
build=$root/build/windows-x64
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills=$2; shift 2 ;;
    --records) records=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    -*) echo "usage: scripts/crash-records.sh [--kills N] [--records N] [--seed N] [BUILD_DIR]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
exe=$build/tests/records_crash.exe

if [ -n "${TAVRIN_E2E_STATE:-}" ] && [ -f "$TAVRIN_E2E_STATE/env" ]; then
  # shellcheck source=/dev/null
  source "$TAVRIN_E2E_STATE/env"
else
  if [ "$build" = "$root/build/windows-x64" ]; then
    (cd "$root" && cmake --preset windows-x64 >/dev/null)
  fi
  cmake --build "$build" --target records_crash tavrin_e2e_anchor >/dev/null || exit 2
  # shellcheck source=wine-session.sh
  source "$root/scripts/wine-session.sh"
  wine_session_up "$root" "$build" records-crash
fi
[ -x "$exe" ] || { echo "no $exe" >&2; exit 2; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/records-crash.XXXXXX")
cleanup() {
  [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$folder"
  # This trap replaces the one of the Wine session brought up above: it takes that down too.
  if [ -n "${WINE_SESSION_STATE:-}" ]; then
    "$WINE_SESSION_HARNESS" down >/dev/null 2>&1 || true
    rm -rf "$WINE_SESSION_STATE"
  fi
}
trap cleanup EXIT
winfolder="Z:${folder//\//\\}"
RANDOM=$seed
echo "record store crash test: $kills kills, $records records, seed $seed, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$W" "$exe" init "$winfolder" "$seed" "$records" || { echo "init failed" >&2; exit 2; }

failed=0
log=$folder/kills.log
: >"$log"
for i in $(seq 1 "$kills"); do
  rm -f "$folder/progress.ready"
  "$W" "$exe" run "$winfolder" "$seed" >>"$folder/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 400); do
    [ -f "$folder/progress.ready" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  sleep "$(printf '0.%03d' $(( RANDOM % 300 )))"
  if ! kill -9 "$pid" 2>/dev/null; then
    echo "kill $i: the program had already ended" >&2
    tail -3 "$folder/run.log" >&2
    failed=$((failed + 1))
  fi
  wait "$pid" 2>/dev/null
  pid=
  line=$("$W" "$exe" verify "$winfolder" "$seed" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  echo "$i $line" | tee -a "$log"
  if [ "$status" -ne 0 ]; then failed=$((failed + 1)); fi
done

echo
echo "figures ($kills kills):"
printf '  %-8s %6s %8s %8s %12s %10s\n' step kills before after "rolled back" "lost/torn"
for kind in append resize delete rename enable; do
  n=$(grep -c " $kind: " "$log")
  b=$(grep " $kind: " "$log" | grep -c "reopened before")
  a=$(grep " $kind: " "$log" | grep -c "reopened after")
  r=$(grep " $kind: " "$log" | grep -c "rolled back at open yes")
  m=$(grep " $kind: " "$log" | grep -c "MISMATCH\|NOT OF EITHER")
  printf '  %-8s %6s %8s %8s %12s %10s\n' "$kind" "$n" "$b" "$a" "$r" "$m"
done
echo "  journal found after the kill: whole $(grep -c 'journal whole' "$log"), torn $(grep -c 'journal torn\|journal header-only' "$log"), none $(grep -c 'journal none' "$log")"
echo "  kills after which a shortcut was lost or torn, or the check failed: $failed"
echo "$((kills - failed)) passed, ${failed} failed"
[ "$failed" -eq 0 ]
