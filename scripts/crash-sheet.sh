#!/usr/bin/env bash
# The property sheet's OK killed at random moments on the real tavrin.exe with 5,000
# shortcuts (tests/e2e/store/sheet_kill_e2e.cpp): each kill ends tavrin.exe 0 to 40 ms after OK
# changed the first shortcut's name and program, the program is started again, and the file must
# hold both old or both new values, every other shortcut as it was, no journal, and pass
# `tavrtool check`. Then as many kills in the middle of an undo (tests/e2e/undo/undo_e2e.cpp: the
# first of 5,000 shortcuts deleted, Ctrl+Z, a kill 0 to 25 ms later): the file must be as before
# or after the undo. One line per kill, then the figures. CI runs a few kills; this runs many.
#   scripts/crash-sheet.sh [KILLS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-25}
build=${2:-$root/build/windows-x64}
cd "$root"
if [ "$build" = "$root/build/windows-x64" ]; then
  cmake --preset windows-x64 >/dev/null
fi
cmake --build "$build" --target store_e2e_tests undo_e2e_tests tavrin tavrtool tavrin_e2e_anchor >/dev/null

# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
wine_session_up "$root" "$build" sheet-kills
echo "machine load (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
log=$WINE_SESSION_STATE/sheet-kills.log
status=0
TAVRIN_SHEET_KILLS=$kills "$W" "$build/tests/store_e2e_tests.exe" --gtest_filter='SheetKill*' >"$log" 2>&1 || status=$?
tr -d '\r' <"$log" | grep -E '^kill |^sheet kill|FAILED|Failure|mixed after' || true
TAVRIN_UNDO_KILLS=$kills "$W" "$build/tests/undo_e2e_tests.exe" --gtest_filter='*KillDuringAnUndo*' >"$log" 2>&1 || status=$?
tr -d '\r' <"$log" | grep -E '^kill |^undo kill|FAILED|Failure' || true
echo "machine load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
