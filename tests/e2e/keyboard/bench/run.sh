#!/usr/bin/env bash
# Paste Text page benchmark of tavrin.exe with texts of 10,000, 100,000 and 1,048,575
# characters, in one line and in 80-character lines, under Wine:
#   tests/e2e/keyboard/bench/run.sh [BUILD_DIR [-rN] [-tSECONDS]]   (default build/windows-x64)
# Builds the programs, brings a private Wine harness up, prints the table, takes the harness
# down again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)
build=$(cd "${1:-$root/build/windows-x64}" && pwd)
shift || true
cmake --build "$build" --target pastetext_bench tavrin tavrin_e2e_anchor >/dev/null
# shellcheck source=../../../../scripts/wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" tavrin-pastetext-bench
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$W" "$build/tests/pastetext_bench.exe" "$@" | tr -d '\r'
