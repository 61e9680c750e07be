# Shared by the scripts: the package lists and an idempotent installer.
BUILD_PACKAGES="cmake ninja-build g++ pkgconf qtbase5-dev qtbase5-dev-tools libx11-dev libudev-dev fonts-liberation"
# The kernel test boots Debian's kernel under QEMU with an emulated USBTMC
# instrument (usbredir); busybox is its initramfs's shell, xz unpacks its kernel.
# The fuzz targets (scripts/fuzz.sh) are built with clang and its sanitizer
# and libFuzzer runtimes.
FUZZ_PACKAGES="clang libclang-rt-14-dev"
# scripts/lint.sh: the layout and static-analysis checks.
LINT_PACKAGES="clang-format clang-tidy"
TEST_PACKAGES="xvfb xauth umockdev libumockdev-dev locales-all qemu-system-x86 busybox-static libusbredirparser-dev xz-utils python3-pyvisa $FUZZ_PACKAGES"
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZUV_BUILD_DIR:-$ROOT_DIR/build}
# The install test validates the desktop entry it installs.
TEST_PACKAGES="$TEST_PACKAGES desktop-file-utils"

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

build_all() {
  cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}
