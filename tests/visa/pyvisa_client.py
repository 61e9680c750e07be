"""A Python user's script, through Debian's pyvisa, driving a bench instrument
by our VISA library: list, open, write, query, a read that times out, status
byte and device clear, close and reopen, `with` blocks, the exclusive lock
against other sessions and another process, and closing the resource
manager. Every result is asserted, and at the end the bench's transcript
holds exactly what the script exchanged with the instrument.

Run by CTest through run-isolated.sh, which names the bench folder in
ZUV_TEST_BENCH; ZUV_BIN_DIR is the folder of the library and the tools.
"""

import os
import subprocess
import sys
import time

import pyvisa
from pyvisa import constants, errors

BIN = os.environ["ZUV_BIN_DIR"]
LIBRARY = os.path.join(BIN, "libDvVISA32.so")
BENCH = os.environ["ZUV_TEST_BENCH"]
NAME = "USB0::0xF5A1::0x0041::000123::INSTR"
EXCLUSIVE = constants.AccessModes.exclusive_lock
LINES = {"read_termination": "\n", "write_termination": "\n"}
MESSAGE_AVAILABLE = 0x10


def zuv_sim(*arguments):
    return subprocess.run([os.path.join(BIN, "zuv-sim"), "--dir", BENCH, *arguments],
                          check=True, capture_output=True, text=True).stdout


def expect_error(code, action):
    try:
        action()
    except errors.VisaIOError as error:
        assert error.error_code == code, f"{error} instead of {code!r}"
        return
    raise AssertionError(f"no error, expected {code!r}")


class LockHolder:
    """The instrument held open exclusively by another process, as the
    program holds it."""

    def __enter__(self):
        self.process = subprocess.Popen([os.path.join(BIN, "visa_lock_holder"), NAME],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.status = self.process.stdout.readline().strip()
        return self

    def __exit__(self, *exception):
        self.process.stdin.close()
        self.process.wait()


def transcript():
    """(direction, message) of every transcript line: ">" to the instrument,
    "<" from it."""
    exchanged = []
    for line in zuv_sim("transcript").splitlines():
        fields = line.split("\t")
        exchanged.append((fields[4], fields[5].encode("latin-1").decode("unicode_escape")))
    return exchanged


def main():
    zuv_sim("create")
    os.environ["ZUV_SIMULATOR"] = BENCH  # before the library opens a resource manager
    rm = pyvisa.ResourceManager(LIBRARY)

    assert rm.list_resources() == (NAME,), rm.list_resources()
    assert rm.list_resources("USB?*") == (NAME,)
    info = rm.resource_info(NAME)
    assert info.interface_type == constants.InterfaceType.usb, info
    assert info.interface_board_number == 0 and info.resource_class == "INSTR", info

    inst = rm.open_resource(NAME, **LINES)
    inst.write("FREQ 2 GHZ")
    assert inst.query("FREQ?") == "2000000000"
    assert inst.query("*IDN?") == "Dorvel,ZUV-12,000123,2.5.0"

    # Nothing asked: the read waits its timeout out, then the session goes on.
    inst.timeout = 300
    started = time.monotonic()
    expect_error(constants.StatusCode.error_timeout, inst.read)
    waited = time.monotonic() - started
    assert waited >= 0.3, f"gave up after {waited:.3f} s"
    assert inst.query("*OPC?") == "1"

    # A reply waits (MAV) until a device clear drops it.
    inst.write("POW?")
    assert inst.read_stb() & MESSAGE_AVAILABLE
    inst.clear()
    assert inst.read_stb() == 0
    assert inst.query("*OPC?") == "1"

    # Sessions without a lock share the instrument; an exclusive one is refused.
    other = rm.open_resource(NAME, **LINES)
    assert other.query("*OPC?") == "1"
    expect_error(constants.StatusCode.error_resource_locked,
                 lambda: rm.open_resource(NAME, access_mode=EXCLUSIVE))
    other.close()
    inst.close()

    # Closed, nothing is held: the program's exclusive open succeeds, and
    # while it holds the instrument the script is refused.
    with LockHolder() as holder:
        assert holder.status == "opened 0", holder.status
        expect_error(constants.StatusCode.error_resource_locked, lambda: rm.open_resource(NAME))

    inst = rm.open_resource(NAME, access_mode=EXCLUSIVE, **LINES)
    assert inst.query("POW?") == "0"
    inst.close()

    for _ in range(2):  # the first block gave the lock back
        with rm.open_resource(NAME, access_mode=EXCLUSIVE, **LINES) as inst:
            assert inst.query("*OPC?") == "1"

    # Closing the resource manager closes the session left open.
    rm.open_resource(NAME, access_mode=EXCLUSIVE)
    rm.close()
    with LockHolder() as holder:
        assert holder.status == "opened 0", holder.status

    expected = [(">", "FREQ 2 GHZ\n"), (">", "FREQ?\n"), ("<", "2000000000\n"),
                (">", "*IDN?\n"), ("<", "Dorvel,ZUV-12,000123,2.5.0\n"),
                (">", "*OPC?\n"), ("<", "1\n"),
                (">", "POW?\n"), (">", "*OPC?\n"), ("<", "1\n"),
                (">", "*OPC?\n"), ("<", "1\n"),
                (">", "POW?\n"), ("<", "0\n"),
                (">", "*OPC?\n"), ("<", "1\n"), (">", "*OPC?\n"), ("<", "1\n")]
    assert transcript() == expected, transcript()
    print("pyvisa client: all steps passed")


if __name__ == "__main__":
    sys.exit(main())
