#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang and the address and
# undefined-behaviour sanitizers, in the build folder that the sanitized suite
# (scripts/test.sh --sanitize) also builds and tests in, then runs
# each one for a bounded time, starting from its seed corpus and from every
# input that once failed it (tests/fuzz/regressions/<target>/). Fails on any
# crash, sanitizer report, leak or hang (an input running longer than the
# per-input timeout).
#
#   ZUV_FUZZ_SECONDS    run time per target in seconds (default 20)
#   ZUV_FUZZ_TIMEOUT    seconds one input may take before it counts as a hang
#                       (default 20)
#   ZUV_FUZZ_TARGETS    the targets to run, separated by blanks (default all)
#   ZUV_FUZZ_BUILD_DIR  the build folder (default build-sanitize), shared
#                       with scripts/test.sh --sanitize
#   ZUV_FUZZ_JOBS       parallel compile jobs (default: the processors)
#   ZUV_FUZZ_PARALLEL   targets fuzzed side by side (default: the processors)
#
# A failing input is kept in <build folder>/artifacts/ and its path printed;
# run the target on that file alone to reproduce it, and once mended add it
# to tests/fuzz/regressions/<target>/ so that every later run tries it again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_PER_TARGET=${ZUV_FUZZ_SECONDS:-20}
INPUT_TIMEOUT=${ZUV_FUZZ_TIMEOUT:-20}
FUZZ_DIR=$SANITIZE_BUILD_DIR
JOBS=${ZUV_FUZZ_JOBS:-$(nproc)}
PARALLEL=${ZUV_FUZZ_PARALLEL:-$(nproc)}
# Every target has its seed corpus in a folder of its name.
TARGETS=${ZUV_FUZZ_TARGETS:-$(cd "$ROOT_DIR/tests/fuzz/corpus" && ls -d fuzz_*)}
TARGETS=$(echo $TARGETS)

install_packages $BUILD_PACKAGES $FUZZ_PACKAGES

# Configured exactly as the sanitized suite's build: whichever of the two
# scripts runs second finds its objects up to date.
configure_sanitized "$FUZZ_DIR"
cmake --build "$FUZZ_DIR" --target $TARGETS --parallel "$JOBS"

ARTIFACTS="$FUZZ_DIR/artifacts"
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The targets keep what they write in temporary folders of their own, which
# they remove; anything a failing one leaves goes with $WORK. Keep them away
# from the user's settings, profiles and runtime folder all the same.
export TMPDIR="$WORK/tmp"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
export XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$TMPDIR" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset ZUV_SIMULATOR
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:$SANITIZER_DTLS_OPTION"
export LSAN_OPTIONS="suppressions=$ROOT_DIR/tests/sanitizers/lsan.supp:print_suppressions=0"
# libFuzzer brings in the C++ library ahead of the shared sanitizer runtime,
# which must come first: it is preloaded.
ASAN_PRELOAD=$(asan_runtime)

# fuzz_target NAME: one target's run; its log in $WORK/NAME.log.
fuzz_target() {
  local target=$1
  local corpus="$WORK/corpus-$target" regressions="$ROOT_DIR/tests/fuzz/regressions/$target"
  local -a wrapper=(env "LD_PRELOAD=$ASAN_PRELOAD") inputs=("$corpus" "$ROOT_DIR/tests/fuzz/corpus/$target")
  mkdir -p "$corpus"
  [ -d "$regressions" ] && inputs+=("$regressions")
  if [ "$target" = fuzz_sysfs_usb ]; then
    # umockdev's library must come before the sanitizer runtime to mock
    # sysfs; it only redirects paths, which ASan's interceptors still see.
    wrapper+=("ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0" umockdev-wrapper)
  fi
  # New inputs go to the scratch corpus; the committed ones stay as they are.
  "${wrapper[@]}" "$FUZZ_DIR/bin/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout="$INPUT_TIMEOUT" \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$target-" \
    "${inputs[@]}" >"$WORK/$target.log" 2>&1
}

started=$(date +%s)
declare -A pids=()
for target in $TARGETS; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
    wait -n || true
  done
  echo "== $target: ${SECONDS_PER_TARGET} s"
  fuzz_target "$target" &
  pids[$target]=$!
done

failed=()
for target in $TARGETS; do
  if wait "${pids[$target]}"; then
    echo "$target: $(grep -E "^stat::number_of_executed_units" "$WORK/$target.log" | sed 's/.*: *//') inputs"
  else
    echo "== $target failed:"
    tail -n 60 "$WORK/$target.log"
    failed+=("$target")
  fi
done
echo "Fuzzing took $(($(date +%s) - started)) s"

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $ARTIFACTS)"
  exit 1
fi
echo "Fuzzing: no crash, sanitizer report, leak or hang in $TARGETS"
