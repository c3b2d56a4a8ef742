#!/usr/bin/env bash
# Runs the Windows test tier of a Windows build under Wine: brings the harness up, runs
# CTest, collects the logs and screenshots in BUILD_DIR/test-logs/, and takes the harness
# down again whatever happened. Exit status: CTest's.
#
#   tests/e2e/run-windows-tests.sh BUILD_DIR [CTEST_ARG...]     e.g. -R swap, -V
#
# Each run has its own state folder (prefix, X server, scratch folders), so runs of
# several people on one machine do not meet.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -ge 1 ]] || { echo "usage: run-windows-tests.sh BUILD_DIR [CTEST_ARG...]" >&2; exit 2; }
build=$(cd "$1" && pwd); shift
[[ -f $build/CTestTestfile.cmake ]] || { echo "$build is not a configured build folder" >&2; exit 2; }

logs=$build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
state=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-e2e.XXXXXX")
export TAVRIN_E2E_STATE=$state
# The test programs write screenshots of failed GUI tests here (as Windows sees the folder).
export TAVRIN_TEST_LOG_DIR="Z:${logs//\//\\}"

finish() {
  local status=$?
  "$here/harness.sh" down || true
  rm -rf "$state"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

t0=$SECONDS
if ! "$here/harness.sh" up "$build" 2>&1 | tee "$logs/harness.log"; then
  echo "the Wine test harness did not come up; see $logs/harness.log" >&2
  exit 1
fi

set +e
# Serial on purpose: the tests share one desktop, one keyboard and one foreground window.
# A test program that fails is run once more before the run counts it as failed: on a busy
# machine Wine's desktop can miss a deadline (a window that takes long to appear) without
# anything being wrong. Its first failure stays in the log and in the screenshots, and a
# fault that fails twice in a row still fails the run. TAVRIN_E2E_RETRIES=1 turns it off.
ctest --test-dir "$build" --output-on-failure --output-log "$logs/ctest.log" \
  --output-junit "$logs/ctest-junit.xml" --repeat "until-pass:${TAVRIN_E2E_RETRIES:-2}" "$@"
status=$?
set -e

shopt -s nullglob
for bmp in "$logs"/*.bmp; do
  if convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null; then rm -f "$bmp"; fi
  echo "screenshot of a failed test: ${bmp%.bmp}.png"
done
# Pictures that tests take on purpose (of every settings page, ...) sit in subfolders.
for bmp in "$logs"/*/*.bmp; do
  if convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null; then rm -f "$bmp"; fi
done
echo "Windows tests: ctest status $status, $((SECONDS - t0)) s in all; logs in $logs"
exit "$status"
