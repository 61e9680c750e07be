#!/usr/bin/env bash
# Runs one test executable with a private HOME, XDG folders and bench, on the
# offscreen platform or on a virtual X display: run-isolated.sh offscreen|xvfb EXE [ARGS...]
set -eu
mode=$1; shift
root=$(mktemp -d "${TMPDIR:-/tmp}/zuv-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/bench"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" ZUV_TEST_ROOT="$root"
# A test that wants the bench creates it here; the program serves it only when
# ZUV_SIMULATOR is set, which the test does itself.
export ZUV_TEST_BENCH="$root/bench"
unset ZUV_SIMULATOR
if [ "$mode" = xvfb ]; then
  unset QT_QPA_PLATFORM
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
else
  export QT_QPA_PLATFORM=offscreen
  exec "$@"
fi
