#!/usr/bin/env bash
# The driver tool's "update" run by a user other than root, with stand-ins
# for sudo and pkexec on a PATH of its own: it asks for the rights where it
# can, says "installed" (exit code 0) only when it was, and otherwise ends with
# the one line that names the command granting access.
# Run through run-isolated.sh:   driver_tool_rights.sh DRIVER-TOOL
set -euo pipefail
built_tool=$1
hardware_id='USB\VID_F5A1&PID_0040&MI_00'

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The test's folder is private to root when root runs it; the tool runs as
# nobody there and must reach it.
work="$ZUV_TEST_ROOT/rights"
program="$work/program folder"
mkdir -p "$program/Drivers" "$work/bin" "$work/rules" "$work/log"
chmod 755 "$ZUV_TEST_ROOT" "$work" "$program" "$program/Drivers" "$work/bin" "$work/rules"
chmod 777 "$work/log"
tool="$program/Drivers/devcon64"
package="$program/Drivers/zuv-usbtmc.rules"
cp "$built_tool" "$tool"
: >"$package"
chmod 755 "$tool"
chmod 644 "$package"

# Only what the tool needs from the system, and the stand-ins.
for command in sed tr id readlink cat; do
    ln -s "$(command -v "$command")" "$work/bin/$command"
done
standin() { # standin NAME: records its arguments, ends as $work/NAME.exit says
    cat >"$work/bin/$1" <<STANDIN
#!/bin/sh
printf '%s\n' "\$*" >>"$work/log/$1"
exit "\$(cat "$work/$1.exit")"
STANDIN
    chmod 755 "$work/bin/$1"
}

as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        "$@"
    fi
}

access_line="The instrument is not accessible. To grant access, run: sudo '$tool' update '$package' '$hardware_id'"

# check NAME SUDO-EXIT PKEXEC-EXIT RULE-INSTALLED EXPECTED-EXIT EXPECTED-SUDO EXPECTED-PKEXEC
# An exit code "-" leaves that stand-in out; an expected call "-" means none.
check() {
    local name=$1 sudo_exit=$2 pkexec_exit=$3 rule=$4 want_exit=$5 want_sudo=$6 want_pkexec=$7
    rm -f "$work/bin/sudo" "$work/bin/pkexec" "$work/log/"* "$work/rules/"*
    [ "$sudo_exit" = - ] || { standin sudo; echo "$sudo_exit" >"$work/sudo.exit"; }
    [ "$pkexec_exit" = - ] || { standin pkexec; echo "$pkexec_exit" >"$work/pkexec.exit"; }
    [ "$rule" = yes ] && : >"$work/rules/70-zuv-usbtmc.rules"
    local status=0 output
    output=$(as_user env -i PATH="$work/bin" ZUV_UDEV_RULES_DIRS="$work/nowhere:$work/rules" \
        "$tool" update "$package" "$hardware_id") || status=$?
    [ "$status" -eq "$want_exit" ] || fail "$name: exit code $status, not $want_exit: $output"
    local sudo_calls pkexec_calls
    sudo_calls=$(cat "$work/log/sudo" 2>/dev/null | grep -v '^-n true$' || true)
    pkexec_calls=$(cat "$work/log/pkexec" 2>/dev/null || true)
    [ "$want_sudo" = - ] && want_sudo=
    [ "$want_pkexec" = - ] && want_pkexec=
    [ "$sudo_calls" = "$want_sudo" ] || fail "$name: sudo ran '$sudo_calls'"
    [ "$pkexec_calls" = "$want_pkexec" ] || fail "$name: pkexec ran '$pkexec_calls'"
    if [ "$want_exit" -eq 0 ]; then
        case $output in *"not accessible"*) fail "$name: says not accessible after installing: $output" ;; esac
    else
        [ "$(printf '%s\n' "$output" | tail -n 1)" = "$access_line" ] || fail "$name: last line is not the access line: $output"
    fi
    echo "ok: $name"
}

rerun="$tool update $package $hardware_id"
#     case                                   sudo pkexec rule  exit  sudo calls    pkexec calls
check "sudo without a password"              0    0      no    0     "-n $rerun"   -
check "polkit grants the rights"             1    0      no    0     -             "$rerun"
check "polkit: the prompt dismissed"         1    126    no    1     -             "$rerun"
check "polkit: no authentication agent"      1    127    no    1     -             "$rerun"
check "polkit: the root run failed"          -    1      no    1     -             "$rerun"
check "neither sudo nor pkexec"              -    -      no    1     -             -
check "rule installed: no password asked"    1    0      yes   1     -             -
check "a sudo that asks for a password"      1    -      no    1     -             -
echo "PASS: the driver tool's update without root"
