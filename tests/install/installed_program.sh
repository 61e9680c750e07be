#!/usr/bin/env bash
# An installation into a fresh prefix holds what a user runs, and the
# installed program, started by its command in bin/, connects to a bench made
# with the installed zuv-sim, using the VISA library of the installation.
# The udev rule goes where udev reads rules for the prefix; the installations
# are staged in DESTDIR, as a packager stages them, so that nothing reaches
# this machine's /etc or /usr.
# Run through run-isolated.sh (private HOME, XDG folders and bench folder):
#   installed_program.sh CMAKE BUILD-DIR BINDIR PROGRAM-DIR DATADIR
# with the installation's folders relative to its prefix.
set -euo pipefail
cmake=$1 build=$2 bindir=$3 programdir=$4 datadir=$5

# How long the program may take to connect before the test gives up on it;
# the test passes as soon as the transcript shows the connection.
connectDeadlineSeconds=120

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rule=$(dirname "$0")/../../instrument/platform/zuv-usbtmc.rules

# install_staged DESTDIR PREFIX: installs for PREFIX into DESTDIR.
install_staged() {
    DESTDIR=$1 "$cmake" --install "$build" --prefix "$2" >/dev/null
}

# The prefix of Debian's packages: the rule goes to the packages' udev folder.
install_staged "$ZUV_TEST_ROOT/packaged" /usr
cmp -s "$rule" "$ZUV_TEST_ROOT/packaged/usr/lib/udev/rules.d/70-zuv-usbtmc.rules" \
    || fail "the /usr installation has no udev rule in /usr/lib/udev/rules.d"
[ ! -e "$ZUV_TEST_ROOT/packaged/etc" ] || fail "the /usr installation wrote to /etc"

# Any other prefix: the administrator's udev folder.
install_staged "$ZUV_TEST_ROOT/staged" /usr/local
prefix="$ZUV_TEST_ROOT/staged/usr/local"
cmp -s "$rule" "$ZUV_TEST_ROOT/staged/etc/udev/rules.d/70-zuv-usbtmc.rules" \
    || fail "the /usr/local installation has no udev rule in /etc/udev/rules.d"

# What a user runs, and what the program finds beside itself.
for file in "$bindir/zuv" "$bindir/zuv-sim" "$programdir/zuv" "$programdir/Drivers/devcon32" \
            "$programdir/Drivers/devcon64"; do
    [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
for file in "$programdir/libDvVISA32.so" "$programdir/license.txt" "$programdir/Drivers/zuv-usbtmc.rules" \
            "$datadir/icons/hicolor/64x64/apps/zuv.png"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The desktop entry is valid and names the installed command and icon.
entry="$prefix/$datadir/applications/zuv.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/$bindir/$command" ] || fail "the desktop entry runs '$command', which is not installed in $bindir"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/$datadir/icons/hicolor/64x64/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not installed"

# Only the installation serves the program: no library path into the build.
unset LD_LIBRARY_PATH
export ZUV_SIMULATOR="$ZUV_TEST_BENCH"
"$prefix/$bindir/zuv-sim" create "$ZUV_SIMULATOR" >/dev/null

cd /
log="$ZUV_TEST_ROOT/program.log"
"$prefix/$bindir/zuv" >"$log" 2>&1 &
program=$!
# The program ends with the test, before its private folders are removed.
trap 'kill "$program" 2>/dev/null && wait "$program" 2>/dev/null || true' EXIT

# Connected: the instrument has answered the identity query, then the limit
# queries, and the front panel's power (the last setting the connection
# sends) has come back as its echo.
connected() {
    "$prefix/$bindir/zuv-sim" transcript | awk -F '\t' '
        $5 == "<" && step == 0 && $6 ~ /^Dorvel,ZUV-12,000123,/ { step = 1 }
        $5 == ">" && step == 1 && $6 == "SWEEP:DWEL? MIN\\n"     { step = 2 }
        $5 == ">" && step == 2 && $6 ~ /^POW [-0-9.]+;POW\?/    { step = 3; next }
        $5 == "<" && step == 3                                 { step = 4 }
        END { exit step == 4 ? 0 : 1 }'
}

deadline=$((SECONDS + connectDeadlineSeconds))
until connected; do
    if ! kill -0 "$program" 2>/dev/null; then
        cat "$log" >&2
        fail "the installed program ended before it connected"
    fi
    [ "$SECONDS" -lt "$deadline" ] || { "$prefix/$bindir/zuv-sim" transcript >&2; fail "no connection"; }
    sleep 0.2
done

library=$(realpath "$prefix/$programdir/libDvVISA32.so")
awk -v library="$library" '$6 == library { found = 1 } END { exit !found }' "/proc/$program/maps" \
    || fail "the program did not load the installed VISA library"
echo "PASS: the installed program connected through $library"
