# Shared by the scripts: the package lists and an idempotent installer.
# lld links in a fraction of GNU ld's time (the build uses it when present).
BUILD_PACKAGES="cmake ninja-build g++ lld pkgconf qtbase5-dev qtbase5-dev-tools libqt5x11extras5-dev libx11-dev libxcb1-dev libudev-dev fonts-liberation"
# The kernel test boots Debian's kernel under QEMU with an emulated USBTMC
# instrument (usbredir); busybox is its initramfs's shell, xz unpacks its kernel.
# The fuzz targets (scripts/fuzz.sh) are built with clang and its sanitizer
# and libFuzzer runtimes; the sysfs one reads a tree umockdev mocks.
FUZZ_PACKAGES="clang libclang-rt-14-dev umockdev libumockdev-dev"
# scripts/lint.sh: the layout and static-analysis checks.
LINT_PACKAGES="clang-format clang-tidy"
TEST_PACKAGES="xvfb xauth libxtst-dev libsm-dev umockdev libumockdev-dev locales-all qemu-system-x86 busybox-static libusbredirparser-dev xz-utils python3-pyvisa $FUZZ_PACKAGES"
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZUV_BUILD_DIR:-$ROOT_DIR/build}
# The install test validates the desktop entry it installs.
TEST_PACKAGES="$TEST_PACKAGES desktop-file-utils"
# The program-copies test lists the display's windows and their titles with
# xwininfo, a reader that shares no code with the program's own.
TEST_PACKAGES="$TEST_PACKAGES x11-utils"
# The user-folders test gives the program a home in a faked password
# database (nss_wrapper, preloaded).
TEST_PACKAGES="$TEST_PACKAGES libnss-wrapper"
# Tests and the round benchmark count the live QObjects through the hooks Qt
# keeps for debugging tools, declared in a private header of Qt's.
TEST_PACKAGES="$TEST_PACKAGES qtbase5-private-dev"

# install_packages PKG...: installs with apt-get only what is missing, so a
# second run costs a dpkg query and nothing more.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Optimised, with line tables and function names: all a backtrace needs.
# Full debug information (-g) makes every compile about a quarter slower and
# its objects ten times larger.
build_all() {
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# The shared AddressSanitizer runtime of Debian's clang. Every sanitized
# binary links it (-shared-libasan) and finds it through its RPATH: our VISA
# library then needs no symbol from the program that loads it (it keeps its
# -Wl,--no-undefined), and a process that is not ours (Debian's python3
# loading the library) can have the very same runtime preloaded.
asan_runtime() {
  clang++ -print-file-name=libclang_rt.asan-x86_64.so
}

# The clang build tree that the fuzz targets (scripts/fuzz.sh) and the
# sanitized suite (scripts/test.sh --sanitize) share: one clang build per CI
# run instead of two. ZUV_FUZZ_BUILD_DIR moves it for both scripts.
SANITIZE_BUILD_DIR=${ZUV_FUZZ_BUILD_DIR:-$ROOT_DIR/build-sanitize}

# configure_sanitized DIR: configures DIR with clang, the address and
# undefined-behaviour sanitizers and warnings as errors (the Qt headers are
# system headers, so this holds our code only), every reported fault fatal.
# fuzzer-no-link adds libFuzzer's coverage counters to everything so that the
# fuzz targets (ZUV_FUZZ=ON) link against the same libraries as the tests;
# without libFuzzer linked in, the sanitizer runtime's own handlers take the
# counters and nothing else changes. Line tables at -O1 are all a report's
# stack needs, and build much faster than full debug information. The bench
# tests run up to twenty times slower there on a loaded machine: their time
# limits are ten times the normal build's.
configure_sanitized() {
  local dir=$1
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -Werror"
  local link="-shared-libasan -Wl,-rpath,$(dirname "$(asan_runtime)")"
  cmake -S "$ROOT_DIR" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DCMAKE_MODULE_LINKER_FLAGS="$link" -DZUV_TEST_TIMEOUT_FACTOR=10 -DZUV_FUZZ=ON >/dev/null
}

# build_sanitized: configures and builds everything, fuzz targets included,
# in BUILD_DIR (by default the shared tree above).
build_sanitized() {
  configure_sanitized "$BUILD_DIR"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# export_sanitizer_options: what every sanitized process of the suite reports
# and how. The first report ends the process with a failure; leaks count, but
# for those the suppression file attributes to the system's own libraries.
# SANITIZER_DTLS_OPTION: the runtime of Debian's clang 14 misreads glibc 2.36's
# table of dynamically loaded TLS blocks (its verbose log shows a "DTLS" range
# such as 0x4e34-0x3000005f36 just before the leak check's tracer dies with
# "Tracer caught signal 11"), so about one process exit in a hundred failed
# with no leak at all. Leaving __tls_get_addr unintercepted skips that scan;
# static TLS, stacks and the heap are still scanned.
SANITIZER_DTLS_OPTION="intercept_tls_get_addr=0"
export_sanitizer_options() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:$SANITIZER_DTLS_OPTION"
  export LSAN_OPTIONS="suppressions=$ROOT_DIR/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
}
