#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs the
# whole test suite.
#
#   test.sh [--sanitize] [CTEST OPTIONS...]
#
# --sanitize builds everything with clang, the address and undefined-behaviour
# sanitizers and warnings as errors, in a build folder of its own
# (build-sanitize, or ZUV_BUILD_DIR), and runs the whole suite there: any
# sanitizer report, leak included, fails the test it comes from.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sanitize=0
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
  BUILD_DIR=${ZUV_BUILD_DIR:-$ROOT_DIR/build-sanitize}
fi
install_packages $BUILD_PACKAGES $TEST_PACKAGES
if [ "$sanitize" = 1 ]; then
  build_sanitized
  export_sanitizer_options
else
  build_all
fi
retry=()
# LeakSanitizer's exit-time tracer itself now and then dies ("Tracer caught
# signal 11") after every case of a test has passed; a test that fails so is
# run once more. A real report (a leak or memory error) comes back the
# second time and still fails.
[ "$sanitize" = 1 ] && retry=(--repeat until-pass:2)
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "${retry[@]}" "$@"
