#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs the
# whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages $BUILD_PACKAGES $TEST_PACKAGES
build_all
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
