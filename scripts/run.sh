#!/usr/bin/env bash
# The main job: builds the shipped programs and runs them under Wine in a virtual desktop
# with the sample shortcuts, as a user would after copying the bin folder.
#   scripts/run.sh [--no-setup] [--seconds N]
# With a usable $DISPLAY the Wine desktop opens there and the programs run until you press
# Enter; without one a private X server is used, a screenshot is saved to
# build/run/desktop.png, and everything ends after N seconds (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

setup=1
seconds=10
while [ $# -gt 0 ]; do
  case "$1" in
    --no-setup) setup=0 ;;
    --seconds) seconds=$2; shift ;;
    *) echo "usage: scripts/run.sh [--no-setup] [--seconds N]" >&2; exit 2 ;;
  esac
  shift
done
[ $setup -eq 0 ] || scripts/setup.sh

echo "run: building the shipped programs (windows-x64)"
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 | tail -1
bin=$root/build/windows-x64/bin

# The user's folder: the programs are refreshed from the build, the shortcut file is kept.
app=$root/build/run/Tavrin
mkdir -p "$app"
cp -f "$bin"/* "$app"/

export TAVRIN_E2E_STATE=$root/build/run/harness
interactive=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  export TAVRIN_E2E_USE_DISPLAY=1
  [ -t 0 ] && interactive=1
fi
harness=$root/tests/e2e/harness.sh
"$harness" down >/dev/null 2>&1 || true
"$harness" up "$root/build/windows-x64"
trap '"$harness" down' EXIT
# shellcheck source=/dev/null
source "$TAVRIN_E2E_STATE/env"

winpath() { local p; p=$(readlink -f -- "$1"); printf 'Z:%s' "${p//\//\\}"; }

if [ -f "$app/tavrtool.exe" ] && [ -f "$app/Sample.dat" ]; then
  echo "run: tavrtool check Sample.dat"
  "$W" "$app/tavrtool.exe" check "$(winpath "$app/Sample.dat")" | tr -d '\r' | sed 's/^/  /'
fi

started=()
for program in tavrexec.exe tavrin.exe; do
  if [ -f "$app/$program" ]; then
    echo "run: starting $program"
    (cd "$app" && setsid "$W" "$(winpath "$app/$program")" >"$root/build/run/${program%.exe}.log" 2>&1 </dev/null &)
    started+=("$program")
    sleep 2
  fi
done

missing=()
for file in tavrexec.exe tavrin.exe tavrswap.exe tavrtool.exe Sample.dat Background1.gif; do
  [ -f "$app/$file" ] || missing+=("$file")
done
[ ${#missing[@]} -eq 0 ] || echo "run: not built yet: ${missing[*]}"

sleep 2
"$harness" shot "$root/build/run/desktop.png" 2>/dev/null && echo "run: screenshot in build/run/desktop.png"
if [ $interactive -eq 1 ]; then
  echo "run: ${started[*]:-nothing} running in the Wine desktop on $DISPLAY; shortcuts from Sample.dat."
  read -r -p "run: press Enter to end everything... " _
else
  echo "run: ${started[*]:-nothing} running in a private Wine desktop; ending in ${seconds}s"
  sleep "$seconds"
fi
