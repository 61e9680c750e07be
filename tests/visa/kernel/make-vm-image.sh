#!/usr/bin/env bash
# Builds what the kernel test boots: Debian's kernel, fetched once with
# apt-get download and kept in VM_DIR/kernel (never installed), and an
# initramfs with static busybox, the kernel's USB and usbtmc modules, the
# program, our VISA library, the test cases and the shared libraries and Qt
# plugin they load.
#
#   make-vm-image.sh VM_DIR BIN_DIR
#
# Leaves VM_DIR/vmlinux and VM_DIR/initramfs.cpio.
set -euo pipefail
vm=$1
bin=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
modules="usb-common usbcore xhci-hcd xhci-pci usbtmc"
qt_plugin=/usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqoffscreen.so
mkdir -p "$vm"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}

kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ { print $2; exit }'
}

# The modules' own "depends=" decide the order they are loaded in.
module_order() {
    local dir=$1 order=" " remaining=$modules
    while [ -n "$remaining" ]; do
        local next="" progress=0 m d ready
        for m in $remaining; do
            ready=1
            for d in $(tr '\0' '\n' <"$dir/$m.ko" | sed -n 's/^depends=//p' | tr ',' ' '); do
                case "$order" in *" $d "*) ;; *) ready=0 ;; esac
            done
            if [ "$ready" = 1 ]; then order="$order$m "; progress=1; else next="$next $m"; fi
        done
        [ "$progress" = 1 ] || { echo "modules with dependencies outside [$modules]: $next" >&2; exit 1; }
        remaining=$next
    done
    echo $order
}

# The bzImage holds the kernel xz-compressed; booting the unpacked ELF saves
# decompressing it at every boot under software emulation.
unpack_kernel() {
    local image=$1 out=$2 offset
    offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$image" | head -1 | cut -d: -f1 || true)
    if [ -n "$offset" ] && tail -c +$((offset + 1)) "$image" | xz -dc --single-stream >"$out.tmp" 2>/dev/null \
        && [ "$(head -c 4 "$out.tmp")" = $'\x7fELF' ]; then
        mv "$out.tmp" "$out"
    else
        rm -f "$out.tmp"
        cp "$image" "$out"
    fi
}

fetch_kernel() {
    local package dir work
    package=$(kernel_package)
    if [ -z "$package" ]; then
        as_root apt-get update -qq
        package=$(kernel_package)
    fi
    [ -n "$package" ] || { echo "no kernel package for linux-image-amd64" >&2; exit 1; }
    dir=$vm/kernel/$package
    if [ ! -f "$dir/vmlinux" ]; then
        work=$(mktemp -d "$vm/fetch.XXXXXX")
        # As root, apt would hand the download to its unprivileged user,
        # which cannot write here.
        local sandbox=()
        [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
        (cd "$work" && apt-get download -q "${sandbox[@]}" "$package" >/dev/null)
        mkdir -p "$work/files" "$work/kernel"
        local patterns=("./boot/vmlinuz-*")
        for m in $modules; do patterns+=("*/drivers/usb/*/$m.ko*"); done
        dpkg-deb --fsys-tarfile "$work"/*.deb | tar -x -C "$work/files" --wildcards "${patterns[@]}"
        for m in $modules; do
            local found
            found=$(find "$work/files" -name "$m.ko*" | head -1)
            case "$found" in
                *.xz) xz -dc "$found" >"$work/kernel/$m.ko" ;;
                *) cp "$found" "$work/kernel/$m.ko" ;;
            esac
        done
        module_order "$work/kernel" >"$work/kernel/modules.order"
        unpack_kernel "$(ls "$work"/files/boot/vmlinuz-*)" "$work/kernel/vmlinux"
        rm -rf "$vm/kernel"
        mkdir -p "$vm/kernel"
        mv "$work/kernel" "$dir"
        rm -rf "$work"
    fi
    ln -sfn "$dir/vmlinux" "$vm/vmlinux"
    kernel_dir=$dir
}

# copy_with_libraries ROOT FILE...: the files' shared libraries at their own
# paths under ROOT.
copy_libraries() {
    local root=$1 file library
    shift
    for file in "$@"; do
        for library in $(ldd "$file" | grep -o '/[^ ]*'); do
            [ -e "$root$library" ] && continue
            mkdir -p "$root$(dirname "$library")"
            cp -L "$library" "$root$library"
        done
    done
}

build_initramfs() {
    local root=$vm/root
    rm -rf "$root"
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules,zuv/bin/Drivers}
    cp /bin/busybox "$root/bin/busybox"
    cp "$kernel_dir"/*.ko "$root/lib/modules/"
    cp "$kernel_dir/modules.order" "$root/modules.order"
    install -m 0755 "$here/vm-init" "$root/init"
    cp "$bin/zuv" "$bin/libDvVISA32.so" "$bin/usbtmc_vm_cases" "$root/zuv/bin/"
    cp "$bin"/Drivers/devcon32 "$bin"/Drivers/devcon64 "$bin"/Drivers/zuv-usbtmc.rules "$root/zuv/bin/Drivers/"
    mkdir -p "$root$(dirname "$qt_plugin")"
    cp "$qt_plugin" "$root$qt_plugin"
    # In the sanitized build (scripts/test.sh --sanitize) this brings the
    # sanitizer runtime along, which the binaries find at the same path: the
    # machine then runs our library's usbtmc path, exercised nowhere else on
    # the real driver, checked, and a memory fault there fails its case.
    copy_libraries "$root" "$bin/zuv" "$bin/libDvVISA32.so" "$bin/usbtmc_vm_cases" "$qt_plugin"
    # Uncompressed: unpacking is a copy, quicker than inflating under emulation.
    (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) >"$vm/initramfs.cpio.tmp"
    mv "$vm/initramfs.cpio.tmp" "$vm/initramfs.cpio"
    rm -rf "$root"
}

fetch_kernel
build_initramfs
