#!/usr/bin/env bash
# Wizard and property sheet benchmark of tavrin.exe against a bare property sheet program with
# the same pages, beside the real tavrexec.exe, under Wine:
#   tests/e2e/wizard/bench/run.sh [BUILD_DIR [COUNTS... [-rN]]]   (default build/windows-x64, 10 10000)
# Builds the programs, brings a private Wine harness up, prints the table, takes the harness
# down again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
shift || true
cmake --build "$build" --target wizard_bench tavrin_e2e_anchor >/dev/null
# shellcheck source=../../../../scripts/wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrin-wizard-bench
"$W" "$build/tests/wizard_bench.exe" "$@" | tr -d '\r'
