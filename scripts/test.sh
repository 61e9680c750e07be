#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs the
# whole test suite.
#
#   test.sh [--sanitize] [CTEST OPTIONS...]
#
# --sanitize builds everything with clang, the address and undefined-behaviour
# sanitizers and warnings as errors, in the build folder it shares with
# scripts/fuzz.sh (build-sanitize, or ZUV_FUZZ_BUILD_DIR for both; ZUV_BUILD_DIR
# names another for this script alone), and runs the whole suite there: any
# sanitizer report, leak included, fails the test it comes from.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sanitize=0
if [ "${1:-}" = --sanitize ]; then
  sanitize=1
  shift
  BUILD_DIR=${ZUV_BUILD_DIR:-$SANITIZE_BUILD_DIR}
fi
install_packages $BUILD_PACKAGES $TEST_PACKAGES
if [ "$sanitize" = 1 ]; then
  build_sanitized
  export_sanitizer_options
else
  build_all
fi
cd "$BUILD_DIR"
if [ "$sanitize" = 0 ]; then
  exec ctest --output-on-failure --parallel "$(nproc)" "$@"
fi
# LeakSanitizer's exit-time tracer itself now and then dies ("Tracer caught
# signal 11"), in a test or in the program a test starts. Only a test that
# failed so, and nothing else, is run once more: scripts/tracer_deaths.py
# reads the run's report and refuses a rerun when any failure is real (a case
# failing beyond what the deaths explain, a sanitizer report, a crash or a
# timeout).
report="$BUILD_DIR/Testing/sanitized-run.xml"
ctest --output-on-failure --parallel "$(nproc)" --output-junit "$report" \
  --test-output-size-failed 4194304 "$@" && exit 0
deaths=$(python3 -B "$ROOT_DIR/scripts/tracer_deaths.py" "$report") || exit 1
[ -n "$deaths" ] || exit 1
echo "Only LeakSanitizer's tracer died; running those tests once more: $deaths"
ctest --output-on-failure -R "$deaths"
