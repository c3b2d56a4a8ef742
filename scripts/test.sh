#!/usr/bin/env bash
# Runs every test tier from a clean clone: installs what is missing, builds the three presets,
# then runs
#   1. the host unit tests (GoogleTest under ASan and UBSan) and a short run of every fuzzer,
#   2. the 32-bit Windows build as a compile check,
#   3. the Windows tests: GoogleTest programs and end-to-end tests of the real .exe files,
#      under Wine in a throwaway prefix with a private virtual desktop.
# Logs and screenshots of failed GUI tests go to build/windows-x64/test-logs/.
#   scripts/test.sh [--no-setup] [--skip-fuzz]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

setup=1
fuzz=1
for arg in "$@"; do
  case "$arg" in
    --no-setup) setup=0 ;;
    --skip-fuzz) fuzz=0 ;;
    *) echo "usage: scripts/test.sh [--no-setup] [--skip-fuzz]" >&2; exit 2 ;;
  esac
done

if [ $setup -eq 1 ]; then
  scripts/setup.sh || exit 1
fi

passed=0
failed=0
failures=()
start=$(date +%s)

step() { printf '\n=== %s (%ss)\n' "$1" $(( $(date +%s) - start )); }

# Adds a ctest run's counts from its closing line to the totals.
count() {
  local log=$1 line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$(( passed + total - bad ))
    failed=$(( failed + bad ))
  fi
}

fail() { failures+=("$1"); }

# Configures and builds one preset; the logs stay in build/test-logs.
build() {
  local preset=$1
  if ! cmake --preset "$preset" >"$logs/$preset-configure.log" 2>&1; then
    tail -30 "$logs/$preset-configure.log"
    return 1
  fi
  if ! cmake --build --preset "$preset" >"$logs/$preset-build.log" 2>&1; then
    grep -E 'error|warning' "$logs/$preset-build.log" | head -40
    tail -10 "$logs/$preset-build.log"
    return 1
  fi
  tail -1 "$logs/$preset-build.log"
}

logs=$root/build/test-logs
mkdir -p "$logs"

step "native build (clang, ASan + UBSan)"
if build native; then
  step "native unit tests"
  ctest --preset native -j "$(nproc)" 2>&1 | tee "$logs/native-ctest.log" | tail -15
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "native unit tests"
  count "$logs/native-ctest.log"
  if [ $fuzz -eq 1 ]; then
    step "fuzz smoke run"
    if scripts/fuzz.sh --seconds 15 build/native; then passed=$((passed + 1)); else failed=$((failed + 1)); fail "fuzzers"; fi
  fi
else
  fail "native build"; failed=$((failed + 1))
fi

step "windows-x86 build (compile check)"
if build windows-x86; then
  passed=$((passed + 1))
else
  fail "windows-x86 build"; failed=$((failed + 1))
fi

step "windows-x64 build"
if build windows-x64; then
  step "Windows tests under Wine"
  tests/e2e/run-windows-tests.sh build/windows-x64 2>&1 | tee "$logs/windows-ctest.log" | tail -40
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "Windows tests"
  count "$logs/windows-ctest.log"
else
  fail "windows-x64 build"; failed=$((failed + 1))
fi

step "done"
echo "shipped files in build/windows-x64/bin:"
ls build/windows-x64/bin 2>/dev/null | sed 's/^/  /'
if [ ${#failures[@]} -gt 0 ]; then
  echo "FAILED: ${failures[*]}"
fi
echo "${passed} passed, ${failed} failed"
[ ${#failures[@]} -eq 0 ]
