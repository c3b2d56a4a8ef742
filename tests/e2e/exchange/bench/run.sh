#!/usr/bin/env bash
# Import benchmark of tavrin.exe under Wine: 1,000 shortcuts (JSON) into a file of 10,000, end
# to end, with the real executor reloading:
#   tests/e2e/exchange/bench/run.sh [BUILD_DIR [EXISTING INCOMING [RUNS]]]   (default build/windows-x64)
# Builds the benchmark, brings a private Wine harness up, prints the figures with the goal,
# takes the harness down again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
shift || true
cmake --build "$build" --target exchange_import_bench tavrin tavrexec tavrin_e2e_anchor >/dev/null
state=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-bench.XXXXXX")
export TAVRIN_E2E_STATE=$state
harness=$root/tests/e2e/harness.sh
trap '"$harness" down >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
"$harness" up "$build" >/dev/null 2>&1
# shellcheck source=/dev/null
source "$state/env"
"$W" "$build/tests/exchange_import_bench.exe" "$@" | tr -d '\r'
