#!/usr/bin/env bash
# CTest's cross-compiling emulator for the Windows build: runs a Windows program inside the
# Wine prefix and desktop that `harness.sh up` prepared, and returns the program's exit code.
# Its standard output and error pass through untouched.
#
#   wine-exec.sh PROGRAM.exe [ARG...]
#
# The harness is found through $TAVRIN_E2E_STATE (default /tmp/tavrin-e2e-$UID), as
# run-windows-tests.sh sets it. Without a harness this fails rather than running Wine on
# some default prefix (which would create ~/.wine).
set -uo pipefail
STATE=${TAVRIN_E2E_STATE:-${TMPDIR:-/tmp}/tavrin-e2e-$(id -u)}
if [[ ! -f $STATE/env ]]; then
  echo "wine-exec.sh: no Wine test harness is up in $STATE." >&2
  echo "  Run the Windows tests with tests/e2e/run-windows-tests.sh BUILD_DIR," >&2
  echo "  or start one first: tests/e2e/harness.sh up BUILD_DIR" >&2
  exit 125
fi
# shellcheck source=/dev/null
source "$STATE/env"
[[ $# -gt 0 ]] || { echo "usage: wine-exec.sh PROGRAM.exe [ARG...]" >&2; exit 125; }
exec "$W" "$@"
