#!/usr/bin/env bash
# Runs one test executable with a private HOME, XDG folders and bench, on the
# offscreen platform or on a virtual X display: run-isolated.sh offscreen|xvfb EXE [ARGS...]
set -eu
mode=$1; shift
root=$(mktemp -d "${TMPDIR:-/tmp}/zuv-test.XXXXXX")
xserver=
cleanup() {
  if [ -n "$xserver" ]; then
    kill "$xserver" 2>/dev/null || true
    wait "$xserver" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT
# A signal ends the script through its EXIT trap, so the display goes too.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/bench"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" ZUV_TEST_ROOT="$root"
# A test that wants the bench creates it here; the program serves it only when
# ZUV_SIMULATOR is set, which the test does itself.
export ZUV_TEST_BENCH="$root/bench"
unset ZUV_SIMULATOR

# Starts an X server of this test's own and points DISPLAY at it. The server
# picks a free display number itself and reports it once it accepts
# connections (-displayfd), so tests started together never race for a
# number and need not wait for each other. Only clients holding the cookie in
# this test's XAUTHORITY may connect; every process of the test shares it.
# The screen is 1600x1200 unless the test names another size in
# ZUV_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH).
start_display() {
  local cookie number screen=${ZUV_XVFB_SCREEN:-1600x1200x24}
  cookie=$(mcookie)
  export XAUTHORITY="$root/xauthority"
  : >"$XAUTHORITY"
  # The server takes every cookie in the file, whatever display it names.
  xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
  mkfifo "$root/displayfd"
  # The server dies with this script even when the script is killed outright.
  setpriv --pdeathsig KILL \
    Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" -screen 0 "$screen" \
    3>"$root/displayfd" >"$root/xvfb.log" 2>&1 &
  xserver=$!
  if ! read -r number <"$root/displayfd" || [ -z "$number" ]; then
    echo "run-isolated.sh: Xvfb did not start:" >&2
    cat "$root/xvfb.log" >&2
    exit 1
  fi
  xauth -q -f "$XAUTHORITY" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
  export DISPLAY=":$number"
}

if [ "$mode" = xvfb ]; then
  unset QT_QPA_PLATFORM
  start_display
  # Not exec: the server must be stopped when the test ends, crashed or not.
  status=0
  "$@" || status=$?
  exit "$status"
else
  export QT_QPA_PLATFORM=offscreen
  exec "$@"
fi
