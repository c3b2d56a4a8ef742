#!/usr/bin/env bash
# The Wine test harness: a private X server, a throwaway Wine prefix with a virtual desktop,
# and an anchor program that keeps the Wine session alive between test programs.
#
#   harness.sh up [BUILD_DIR]   start everything; BUILD_DIR holds tests/tavrin_e2e_anchor.exe
#   harness.sh down             end what `up` started (by PID and by prefix) and delete it
#   harness.sh run CMD [ARG...] run CMD with the harness's WINEPREFIX, DISPLAY, ... ($W = wine64)
#   harness.sh shot FILE.png    screenshot of the virtual desktop
#   harness.sh status           what is up
#
# State lives in $TAVRIN_E2E_STATE (default /tmp/tavrin-e2e-$UID); `up` writes its settings
# to $TAVRIN_E2E_STATE/env, which wine-exec.sh and `run` read. Give each concurrent harness
# its own TAVRIN_E2E_STATE. Nothing here ever ends a process by name.
#
# Settings (environment): TAVRIN_E2E_USE_DISPLAY=1 uses $DISPLAY instead of a private Xvfb;
# TAVRIN_E2E_DESKTOP_SIZE (default 1024x768); TAVRIN_E2E_PREFIX_CACHE, the folder of booted
# prefix templates (default /tmp/tavrin-e2e-cache-$UID; empty: always boot a new prefix).
set -euo pipefail

STATE=${TAVRIN_E2E_STATE:-${TMPDIR:-/tmp}/tavrin-e2e-$(id -u)}
WINE=${TAVRIN_WINE:-/usr/lib/wine/wine64}
WINESERVER=${TAVRIN_WINESERVER:-/usr/lib/wine/wineserver}
DESKTOP_SIZE=${TAVRIN_E2E_DESKTOP_SIZE:-1024x768}

log() { printf 'harness: %s\n' "$*" >&2; }
die() { log "$*"; exit 1; }

# Unix path to the Windows path the prefix's Z: drive gives it.
winpath() { local p; p=$(readlink -f -- "$1"); printf 'Z:%s' "${p//\//\\}"; }

record_pid() { echo "$1 $2" >>"$STATE/pids"; }

# Alive and not a zombie (an orphan's zombie stays until its new parent reaps it).
is_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

wait_for() {  # wait_for SECONDS COMMAND...: poll until COMMAND succeeds
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

load_env() {
  [[ -f $STATE/env ]] || die "no harness is up in $STATE (run: tests/e2e/harness.sh up BUILD_DIR)"
  # shellcheck source=/dev/null
  source "$STATE/env"
}

start_xvfb() {
  if [[ ${TAVRIN_E2E_USE_DISPLAY:-0} == 1 && -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
    echo "$DISPLAY" >"$STATE/display"
    return
  fi
  command -v Xvfb >/dev/null || die "Xvfb is missing (apt-get install xvfb)"
  # A free display number well away from the usual ones, so that other people's servers
  # and harnesses on this machine are not met; a number that turns out taken is skipped.
  local n tries
  n=$((100 + RANDOM % 800))
  for ((tries = 0; tries < 30; tries++, n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$STATE/xvfb.log" 2>&1 </dev/null &
    local pid=$!
    record_pid "$pid" Xvfb
    local end=$((SECONDS + 20))
    while is_alive "$pid" && ((SECONDS < end)); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        echo ":$n" >"$STATE/display"
        return
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  die "no X server could be started (see $STATE/xvfb.log)"
}

# A private sound server with one null sink, so that Wine shows a mixer with the speakers'
# volume and mute. It has its own runtime folder and socket, and is ended by its PID. Without
# pulseaudio, or when it does not start, the mixer tests skip and everything else runs.
PULSE_SERVER_VALUE=
start_pulse() {
  if ! command -v pulseaudio >/dev/null; then
    log "no pulseaudio (apt-get install pulseaudio): the mixer tests will skip"
    return 0
  fi
  local dir=$STATE/pulse
  rm -rf "$dir"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  HOME=$dir XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state \
    setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    --system=no -L "module-native-protocol-unix socket=$dir/runtime/native auth-anonymous=1" \
    -L "module-null-sink sink_name=tavrin" >"$STATE/pulse.log" 2>&1 </dev/null &
  local pid=$!
  record_pid "$pid" pulseaudio
  local end=$((SECONDS + 10))
  while is_alive "$pid" && ((SECONDS < end)); do
    if [[ -S $dir/runtime/native ]]; then
      PULSE_SERVER_VALUE=unix:$dir/runtime/native
      return 0
    fi
    sleep 0.1
  done
  log "pulseaudio did not start (see $STATE/pulse.log): the mixer tests will skip"
}

# A freshly booted prefix, before any test has run in it, is kept as a template: copying it
# takes well under a second where booting takes 10-20. It holds no absolute path of its own
# (its drives are relative links and Z: -> /), and the key changes with the Wine version,
# the desktop size and this script, so a stale template is never used.
CACHE_ROOT=${TAVRIN_E2E_PREFIX_CACHE-${TMPDIR:-/tmp}/tavrin-e2e-cache-$(id -u)}

cache_key() {
  { "$WINE" --version; echo "$DESKTOP_SIZE"; cat "${BASH_SOURCE[0]}"; } 2>/dev/null | md5sum | cut -c1-16
}

restore_prefix() {
  [[ -n $CACHE_ROOT ]] || return 1
  local template=$CACHE_ROOT/$(cache_key)
  [[ -f $template/.complete ]] || return 1
  cp -a "$template/prefix" "$WINEPREFIX" || { rm -rf "$WINEPREFIX"; return 1; }
  log "prefix copied from $template"
}

save_prefix() {
  [[ -n $CACHE_ROOT ]] || return 0
  local template=$CACHE_ROOT/$(cache_key)
  [[ -f $template/.complete ]] && return 0
  mkdir -p "$CACHE_ROOT"
  local tmp; tmp=$(mktemp -d "$CACHE_ROOT/.new.XXXXXX")
  if cp -a "$WINEPREFIX" "$tmp/prefix" && touch "$tmp/.complete" && mv -T "$tmp" "$template" 2>/dev/null; then
    log "prefix template saved in $template"
  else
    rm -rf "$tmp"  # another harness saved one first, or the disk is full: no matter
  fi
  # Templates are about 700 MB each: keep the two newest (say, two checkouts side by side).
  local old
  for old in $(ls -1dt "$CACHE_ROOT"/*/ 2>/dev/null | tail -n +3); do
    rm -rf "$old"
  done
}

cmd_up() {
  local build=${1:-${TAVRIN_BUILD_DIR:-}}
  [[ -n $build ]] || die "usage: harness.sh up BUILD_DIR"
  local anchor=$build/tests/tavrin_e2e_anchor.exe
  [[ -f $anchor ]] || die "$anchor is missing (build the tavrin_e2e_anchor target)"
  [[ -x $WINE ]] || die "$WINE is missing (apt-get install wine64)"
  if [[ -f $STATE/env ]]; then
    die "a harness is already up in $STATE (harness.sh down first)"
  fi
  mkdir -p "$STATE"
  rm -f "$STATE/pids"
  local t0=$SECONDS
  # A start that fails half-way leaves nothing running behind it.
  trap '[[ -f $STATE/env ]] || cmd_down' EXIT

  start_xvfb
  start_pulse
  local display; display=$(cat "$STATE/display")
  export DISPLAY=$display WINEPREFIX=$STATE/prefix WINEDEBUG=-all
  # No Mono install prompt, no menu entries or file associations written to the host.
  export WINEDLLOVERRIDES="mscoree=;winemenubuilder.exe=d"
  rm -rf "$WINEPREFIX"
  mkdir -p "$STATE/work" "$STATE/logs"

  if ! restore_prefix; then
    "$WINE" wineboot -i >"$STATE/wineboot.log" 2>&1 || die "wineboot failed (see $STATE/wineboot.log)"
    # Wine's own fonts (Tahoma, Marlett for caption buttons) are not found otherwise.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null ||
      log "no Wine fonts in /usr/share/wine/fonts (apt-get install fonts-wine): captions will look odd"
    # Every program runs inside one virtual desktop, which gives windows captions and a tray.
    "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d tavrin /f >>"$STATE/wineboot.log" 2>&1
    "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v tavrin /d "$DESKTOP_SIZE" /f \
      >>"$STATE/wineboot.log" 2>&1
    "$WINESERVER" -w
    save_prefix
  fi

  # setsid: the anchor must not die with this script's process group. Its copy lives in the
  # state folder so that a rebuild of BUILD_DIR does not hit a running file.
  cp "$anchor" "$STATE/anchor.exe"
  setsid "$WINE" "$STATE/anchor.exe" >"$STATE/anchor.log" 2>&1 </dev/null &
  record_pid $! anchor
  wait_for 30 xdotool search --name 'Wine desktop' || die "the Wine desktop did not appear"

  cat >"$STATE/env" <<EOF
export DISPLAY='$display'
export WINEPREFIX='$WINEPREFIX'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export W='$WINE'
export TAVRIN_E2E_STATE='$STATE'
${PULSE_SERVER_VALUE:+export PULSE_SERVER='$PULSE_SERVER_VALUE'}
export TAVRIN_E2E_WORK_DIR='$(winpath "$STATE/work")'
export TAVRIN_TEST_LOG_DIR=\${TAVRIN_TEST_LOG_DIR:-'$(winpath "$STATE/logs")'}
EOF
  log "up in $((SECONDS - t0)) s: DISPLAY=$display WINEPREFIX=$WINEPREFIX"
}

cmd_down() {
  [[ -d $STATE ]] || { log "nothing to take down in $STATE"; return 0; }
  if [[ -d $STATE/prefix ]]; then
    # By prefix, never by name: this ends only the wineserver and the programs of this prefix.
    WINEPREFIX=$STATE/prefix "$WINESERVER" -k 2>/dev/null || true
    WINEPREFIX=$STATE/prefix timeout 10 "$WINESERVER" -w 2>/dev/null || true
  fi
  if [[ -f $STATE/pids ]]; then
    local pid name
    while read -r pid name; do
      kill "$pid" 2>/dev/null || true
    done <"$STATE/pids"
    # Give them a moment, then make sure.
    sleep 0.2
    while read -r pid name; do
      if is_alive "$pid"; then
        log "killing $name ($pid)"
        kill -9 "$pid" 2>/dev/null || true
      fi
    done <"$STATE/pids"
  fi
  rm -rf "$STATE/prefix" "$STATE/work" "$STATE/anchor.exe" "$STATE/pulse"
  rm -f "$STATE/env" "$STATE/pids" "$STATE/display"
  rmdir "$STATE/logs" 2>/dev/null || true
  log "down"
}

cmd_run() {
  load_env
  "$@"
}

cmd_shot() {
  load_env
  local out=${1:-$STATE/desktop.png}
  import -display "$DISPLAY" -window root -crop "${DESKTOP_SIZE}+0+0" +repage "$out"
  log "saved $out"
}

cmd_status() {
  if [[ ! -f $STATE/env ]]; then
    echo "down ($STATE)"
    return 1
  fi
  load_env
  echo "up in $STATE: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
  local pid name
  while read -r pid name; do
    if is_alive "$pid"; then echo "  $name $pid running"; else echo "  $name $pid gone"; fi
  done <"$STATE/pids"
}

case ${1:-} in
  up) shift; cmd_up "$@" ;;
  down) cmd_down ;;
  run) shift; [[ $# -gt 0 ]] || die "usage: harness.sh run CMD [ARG...]"; cmd_run "$@" ;;
  shot) shift; cmd_shot "$@" ;;
  status) cmd_status ;;
  *) die "usage: harness.sh up BUILD_DIR | down | run CMD... | shot [FILE.png] | status" ;;
esac
