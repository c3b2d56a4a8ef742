# Sourced by the benchmark scripts: brings a throwaway Wine harness up for this script's
# run and takes it down again on exit, whatever happens. Afterwards $W runs a Windows
# program in that harness's prefix and desktop.
#   wine_session_up ROOT BUILD NAME
wine_session_up() {
  local root=$1 build=$2 name=$3
  WINE_SESSION_STATE=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  export TAVRIN_E2E_STATE=$WINE_SESSION_STATE
  WINE_SESSION_HARNESS=$root/tests/e2e/harness.sh
  trap '"$WINE_SESSION_HARNESS" down >/dev/null 2>&1 || true; rm -rf "$WINE_SESSION_STATE"' EXIT
  "$WINE_SESSION_HARNESS" up "$build" >/dev/null 2>&1 || { echo "the Wine harness did not come up" >&2; exit 1; }
  # shellcheck source=/dev/null
  source "$WINE_SESSION_STATE/env"
}
