#!/usr/bin/env bash
# Start-up benchmark of tavrin.exe against a bare list-view program, under Wine:
#   tests/e2e/settings/bench/run.sh [BUILD_DIR [COUNTS... [-rN]]]   (default build/windows-x64)
# Builds the two programs, brings a private Wine harness up, prints the table, takes the
# harness down again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
shift || true
cmake --build "$build" --target settings_startup_bench tavrin_e2e_anchor >/dev/null
state=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-bench.XXXXXX")
export TAVRIN_E2E_STATE=$state
harness=$root/tests/e2e/harness.sh
trap '"$harness" down >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
"$harness" up "$build" >/dev/null 2>&1
# shellcheck source=/dev/null
source "$state/env"
"$W" "$build/tests/settings/settings_startup_bench.exe" "$@" | tr -d '\r'
