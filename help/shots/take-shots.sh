#!/usr/bin/env bash
# Takes the help file's pictures of the real programs under Wine, at build time:
#   take-shots.sh BUILD_DIR HELPSHOTS_EXE OUT_DIR PICTURE...
# brings up a harness of its own (private Xvfb, throwaway prefix, its own state folder; see
# tests/e2e/harness.sh), runs helpshots.exe, which drives tavrexec.exe and tavrin.exe of
# BUILD_DIR/bin to each window and names it, takes each picture from the X screen once the
# window is shown, and writes OUT_DIR/NAME.png for every PICTURE named. Everything it started
# is ended by its PIDs and prefix, also when it fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
shots_exe=$2
out=$3
shift 3
wanted=("$@")

state=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-helpshots.XXXXXX")
export TAVRIN_E2E_STATE=$state
cleanup() {
  "$root/tests/e2e/harness.sh" down >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

if ! "$root/tests/e2e/harness.sh" up "$build" >"$state/up.log" 2>&1; then
  cat "$state/up.log" >&2
  echo "take-shots.sh: the Wine harness did not come up" >&2
  exit 1
fi

mkdir -p "$out.new"
rm -f "$out.new"/*.png
# The Windows side's paths.
winpath() { echo "Z:${1//\//\\}"; }

# picture NAME GEOMETRY: the screen's rectangle once it has stopped changing. A program that
# has come to rest may still be drawing (Wine paints some controls a moment later), so the
# rectangle is taken until two takes a fifth of a second apart are the same.
picture() {
  local name=$1 geometry=$2 take=$state/take try
  grab() { import -display "$DISPLAY" -window root -crop "$geometry" +repage -strip -define png:exclude-chunks=date,time "$1"; }
  grab "$take.a.png"
  for try in $(seq 1 50); do
    sleep 0.2
    grab "$take.b.png"
    if cmp -s "$take.a.png" "$take.b.png"; then break; fi
    mv "$take.b.png" "$take.a.png"
  done
  mv "$take.a.png" "$out.new/$name.png"
  rm -f "$take.b.png"
}

# shoot: runs helpshots.exe and answers its requests: "shot NAME L T R B" is taken from the
# screen, "done" ends, anything else is its error.
shoot() {
  # shellcheck source=/dev/null
  source "$state/env"
  # A program that stops answering ends the run instead of the build.
  coproc SHOTS { timeout 300 "$W" "$shots_exe" "$(winpath "$build/bin")" "$(winpath "$state/work/helpshots")" 2>/dev/null; }
  local pid=$SHOTS_PID line name l t r b status=1
  while IFS= read -r line <&"${SHOTS[0]}"; do
    line=${line%$'\r'}
    case $line in
      "shot "*)
        read -r _ name l t r b <<<"$line"
        picture "$name" "$((r - l))x$((b - t))+$l+$t"
        echo ok >&"${SHOTS[1]}"
        ;;
      done) status=0 ;;
      *) echo "helpshots: $line" >&2 ;;
    esac
  done
  wait "$pid" || status=1
  return $status
}

if ! shoot; then
  echo "take-shots.sh: taking the help file's pictures failed" >&2
  "$root/tests/e2e/harness.sh" shot "$out.failed.png" >/dev/null 2>&1 && echo "take-shots.sh: the screen is in $out.failed.png" >&2
  exit 1
fi
for name in "${wanted[@]}"; do
  [[ -s $out.new/$name.png ]] || { echo "take-shots.sh: no picture $name" >&2; exit 1; }
done
rm -rf "$out"
mv "$out.new" "$out"
