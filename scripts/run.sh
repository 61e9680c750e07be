#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it. Without
# ZUV_SIMULATOR set by the caller it runs on a simulated bench in
# ~/.local/share/zuv-bench (created with one instrument when missing).
# ZUV_SIMULATOR= (set and empty) drives real instruments instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages $BUILD_PACKAGES
build_all

if [ -z "${ZUV_SIMULATOR+set}" ]; then
  export ZUV_SIMULATOR="${XDG_DATA_HOME:-$HOME/.local/share}/zuv-bench"
fi
if [ -z "$ZUV_SIMULATOR" ]; then
  unset ZUV_SIMULATOR
else
  # Also a bench folder named by the caller is made when it holds none yet.
  [ -d "$ZUV_SIMULATOR/instruments" ] || "$BUILD_DIR/bin/zuv-sim" create "$ZUV_SIMULATOR"
  echo "Simulated bench: $ZUV_SIMULATOR (plug, unplug, faults, transcript: $BUILD_DIR/bin/zuv-sim --help)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the program on (DISPLAY is not set)."
  echo "Run it on a virtual one:  apt-get install xvfb && xvfb-run -a $0"
  exit 1
fi
exec "$BUILD_DIR/bin/zuv" "$@"
