#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang and the address and
# undefined-behaviour sanitizers in a build folder of their own, then runs
# each one for a bounded time, starting from its seed corpus. Fails on any
# crash, sanitizer report, leak or hang (an input running longer than the
# per-input timeout).
#
#   ZUV_FUZZ_SECONDS    run time per target in seconds (default 60)
#   ZUV_FUZZ_TIMEOUT    seconds one input may take before it counts as a hang
#                       (default 20)
#   ZUV_FUZZ_TARGETS    the targets to run, separated by blanks (default all)
#   ZUV_FUZZ_BUILD_DIR  the build folder (default build-fuzz)
#   ZUV_FUZZ_JOBS       parallel compile jobs (default 4)
#
# A failing input is kept in <build folder>/artifacts/ and its path printed;
# run the target on that file alone to reproduce it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_PER_TARGET=${ZUV_FUZZ_SECONDS:-60}
INPUT_TIMEOUT=${ZUV_FUZZ_TIMEOUT:-20}
FUZZ_DIR=${ZUV_FUZZ_BUILD_DIR:-$ROOT_DIR/build-fuzz}
JOBS=${ZUV_FUZZ_JOBS:-4}
# Every target has its seed corpus in a folder of its name.
TARGETS=${ZUV_FUZZ_TARGETS:-$(ls "$ROOT_DIR/tests/fuzz/corpus")}
TARGETS=$(echo $TARGETS)

install_packages $BUILD_PACKAGES $FUZZ_PACKAGES

SANITIZERS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$ROOT_DIR" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$SANITIZERS" -DZUV_FUZZ=ON >/dev/null
cmake --build "$FUZZ_DIR" --target $TARGETS --parallel "$JOBS"

ARTIFACTS="$FUZZ_DIR/artifacts"
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The Qt targets write nothing outside their own temporary folders, but keep
# them away from the user's settings all the same.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
export XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$ROOT_DIR/tests/sanitizers/lsan.supp:print_suppressions=0"

failed=()
for target in $TARGETS; do
  seeds="$ROOT_DIR/tests/fuzz/corpus/$target"
  corpus="$WORK/corpus-$target"
  mkdir -p "$corpus"
  echo "== $target: ${SECONDS_PER_TARGET} s"
  # New inputs go to the scratch corpus; the committed seeds stay as they are.
  if ! "$FUZZ_DIR/bin/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout="$INPUT_TIMEOUT" \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$target-" \
      "$corpus" "$seeds" 2>"$WORK/$target.log"; then
    tail -n 60 "$WORK/$target.log"
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^Done" "$WORK/$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $ARTIFACTS)"
  exit 1
fi
echo "Fuzzing: no crash, sanitizer report or hang in $TARGETS"
