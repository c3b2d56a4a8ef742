#!/usr/bin/env bash
# Mutation round: applies small faults to a scratch copy of the tree, one at a time, builds the
# test programs each fault names and runs them under Wine, without retries. A fault that
# makes a test fail is killed; one under which every named test passes survived.
#
#   tests/mutants/run.sh [--from TREE] [--scratch DIR] [--whole] [MUTANT...]
#     MUTANT    default: every tests/mutants/*.mut
#     --from    the tree to copy (default: the one this script is in), e.g. a clean clone
#               of an older commit, to see which faults its tests missed
#     --whole   runs the whole test programs, not only the tests a mutant's filter names
#
# A mutant is a text file:
#   # what the fault is (first comment line: its description)
#   file: settings/psheet.cpp            the file it changes, from the tree's root
#   tests: wizard_e2e_tests ...          the CTest names of the test programs that must catch it
#   filter: WizardTest.*:ChangeIcon*     optional: GTEST_FILTER for them (a shorter run)
#   --- search
#   <lines as they stand in the file>
#   --- replace
#   <the same lines with the fault>
#   --- end
# The search text must occur exactly once. Search and replace pairs, unlike diffs, still apply
# when other changes have moved the lines. The scratch copy (default /tmp/tavrin-mutants-$UID)
# is the current working tree, taken anew at every start; the mutated file is put back after
# each mutant. Never run it in a tree someone works in: it builds and changes only the copy.
# Prints one line per mutant and the kill ratio; exit status 0 when every mutant was killed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=/tmp/tavrin-mutants-$UID
from=$root
whole=0
mutants=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scratch) scratch=$2; shift 2 ;;
    --from) from=$(cd "$2" && pwd); shift 2 ;;
    --whole) whole=1; shift ;;
    -*) echo "usage: tests/mutants/run.sh [--from TREE] [--scratch DIR] [--whole] [MUTANT...]" >&2; exit 2 ;;
    *) mutants+=("$1"); shift ;;
  esac
done
[ ${#mutants[@]} -gt 0 ] || mutants=("$root"/tests/mutants/*.mut)

# The copy: every file git knows or would take (ignored ones, like build/, stay out). Only
# files whose bytes differ are written, with a fresh time, so that the build sees them.
mkdir -p "$scratch/tree"
(cd "$from" && git ls-files -co --exclude-standard -z) | python3 -c '
import os, shutil, sys
source, target = sys.argv[1], sys.argv[2]
for name in sys.stdin.buffer.read().decode().split("\0"):
    src = os.path.join(source, name)
    if not name or not os.path.isfile(src):
        continue
    dst = os.path.join(target, name)
    if os.path.isfile(dst):
        with open(src, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                continue
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)
    shutil.copymode(src, dst)
' "$from" "$scratch/tree" || exit 2
tree=$scratch/tree
build=$tree/build/windows-x64
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$tree" && cmake --preset windows-x64 >"$scratch/configure.log" 2>&1) || { tail -20 "$scratch/configure.log"; exit 2; }
fi
jobs=${TAVRIN_MUTANT_JOBS:-6}

# Reads one field of a mutant ("file", "tests", "filter"), or the text between two markers.
field() { sed -n "s/^$2: *//p" "$1" | head -1; }
block() { awk -v from="--- $2" -v to="--- $3" '$0 == from {on = 1; next} $0 == to {on = 0} on' "$1"; }

apply() {  # apply MUTANT FILE: replaces the search text by the replacement, once
  python3 - "$1" "$2" <<'PY'
import sys
mutant, target = sys.argv[1], sys.argv[2]
lines = open(mutant, encoding="utf-8").read().split("\n")
def between(a, b):
    i, j = lines.index(a), lines.index(b)
    return "\n".join(lines[i + 1:j])
search = between("--- search", "--- replace")
replace = between("--- replace", "--- end")
text = open(target, encoding="utf-8").read()
n = text.count(search)
if n != 1:
    sys.stderr.write(f"{mutant}: the search text occurs {n} times in {target}\n")
    sys.exit(3)
open(target, "w", encoding="utf-8").write(text.replace(search, replace))
PY
}

killed=0
survived=0
unusable=0
results=()
for m in "${mutants[@]}"; do
  name=$(basename "$m" .mut)
  what=$(sed -n 's/^# *//p' "$m" | head -1)
  file=$(field "$m" file)
  tests=$(field "$m" tests)
  filter=$(field "$m" filter)
  [ $whole -eq 1 ] && filter=
  target=$tree/$file
  cp "$target" "$scratch/original"
  status=unusable
  if apply "$m" "$target"; then
    if cmake --build "$build" -j "$jobs" >"$scratch/$name.build.log" 2>&1; then
      # shellcheck disable=SC2086
      regex="^($(echo $tests | tr ' ' '|'))\$"
      TAVRIN_E2E_RETRIES=1 GTEST_FILTER=${filter:-*} \
        "$tree/tests/e2e/run-windows-tests.sh" "$build" -R "$regex" >"$scratch/$name.test.log" 2>&1
      if [ $? -eq 0 ]; then
        status=survived
      else
        status=killed
        # The tests that caught it, for the report.
        caught=$(grep -ho '\[  FAILED  \] [A-Za-z0-9_/]*\.[A-Za-z0-9_/.]*' "$build/test-logs/ctest.log" | sort -u |
                 sed 's/\[  FAILED  \] //' | head -3 | tr '\n' ' ')
        [ -n "$caught" ] && status="killed by $caught"
      fi
    else
      status="does not build"
    fi
  fi
  cp "$scratch/original" "$target"
  case "$status" in
    killed*) killed=$((killed + 1)) ;;
    survived) survived=$((survived + 1)) ;;
    *) unusable=$((unusable + 1)) ;;
  esac
  line=$(printf '%-40s %s\n    %s' "$name" "$what" "$status")
  results+=("$line")
  echo "$line"
done
# The tree as it was, built, for the next round.
cmake --build "$build" -j "$jobs" >/dev/null 2>&1
total=$((killed + survived))
echo
echo "mutants: $total applied, $killed killed, $survived survived, $unusable not applicable"
[ $total -gt 0 ] && echo "kill ratio: $killed/$total"
[ $survived -eq 0 ] && [ $unusable -eq 0 ]
