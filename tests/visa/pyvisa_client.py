"""A Python user's script, through Debian's pyvisa, driving a bench instrument
by our VISA library: list, open, write, query, a read that times out, status
byte and device clear, close and reopen, `with` blocks, the exclusive lock
against other sessions and another process, and closing the resource
manager. Every result is asserted, and at the end the bench's transcript
holds exactly what the script exchanged with the instrument.

Then what a script may do beyond that: the resource's standard attributes,
VISA's "%t" read, a size_t read whole and an overlong resource name refused,
a read without timeout ended by close() from another thread, a script that
exits with such a read pending, and a number far out of the instrument's
range.

Run by CTest through run-isolated.sh, which names the bench folder in
ZUV_TEST_BENCH; ZUV_BIN_DIR is the folder of the library and the tools.
"""

import ctypes
import os
import subprocess
import sys
import textwrap
import threading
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
    beyond_the_program(len(expected))
    print("pyvisa client: all steps passed")


def attributes(rm):
    """The attributes every VISA resource has, as pyvisa reads them."""
    with rm.open_resource(NAME, access_mode=EXCLUSIVE, **LINES) as inst:
        assert inst.interface_type == constants.InterfaceType.usb, inst.interface_type
        assert inst.interface_number == 0
        assert inst.resource_class == "INSTR"
        assert inst.lock_state == constants.AccessModes.exclusive_lock, inst.lock_state
        assert inst.resource_manufacturer_name == "Dorvel"
        assert inst.spec_version == 0x00500000 and inst.implementation_version == 0x00100000
        assert inst.send_end is True
        inst.send_end = False
        assert inst.send_end is False
        inst.send_end = True
        assert inst.send_end is True
        assert inst.query("*OPC?") == "1"
    with rm.open_resource(NAME, **LINES) as inst:
        assert inst.lock_state == constants.AccessModes.no_lock, inst.lock_state


def read_to_end(rm):
    """VISA's "%t" (up to END) through the library's own viQueryf, beside
    pyvisa's session; the next query still gets its own reply."""
    library = ctypes.CDLL(LIBRARY)
    with rm.open_resource(NAME, **LINES) as inst:
        reply = ctypes.create_string_buffer(100)
        status = library.viQueryf(ctypes.c_uint32(inst.session), b"*IDN?\n", b"%t", reply)
        assert status == 0, hex(status)
        assert reply.value == b"Dorvel,ZUV-12,000123,2.5.0\n", reply.value
        assert inst.query("*OPC?") == "1"


def whole_answers(rm):
    """Through the library's own viQueryf, a frequency of 6 GHz read into a
    size_t ("%zd") fills all of it; a resource name whose full form would not
    fit VISA's 256-byte buffers is refused, not cut into another name."""
    library = ctypes.CDLL(LIBRARY)
    with rm.open_resource(NAME, **LINES) as inst:
        frequency = ctypes.c_size_t(0xAAAAAAAAAAAAAAAA)
        status = library.viQueryf(ctypes.c_uint32(inst.session), b"FREQ 6 GHZ;FREQ?\n", b"%zd",
                                  ctypes.byref(frequency))
        assert status == 0, hex(status)
        assert frequency.value == 6000000000, hex(frequency.value)
    fitting = "USB0::0xF5A1::0x0041::" + "S" * 226 + "::INSTR"
    assert rm.resource_info(fitting).resource_name == fitting
    too_long = fitting.replace("::INSTR", "S::INSTR")
    expect_error(constants.StatusCode.error_invalid_resource_name, lambda: rm.resource_info(too_long))


def close_ends_endless_read(rm):
    """A read with no timeout and nothing asked, in another thread: close()
    ends it at once, with VI_ERROR_ABORT (or an invalid session, should the
    close come first)."""
    inst = rm.open_resource(NAME, **LINES)
    inst.timeout = None
    outcome = []

    def read():
        try:
            outcome.append(inst.read())
        except errors.VisaIOError as error:
            outcome.append(error.error_code)
        except errors.InvalidSession:
            outcome.append(constants.StatusCode.error_invalid_object)

    reader = threading.Thread(target=read)
    reader.start()
    time.sleep(0.2)  # likely waiting by now; the verdict holds either way
    assert inst.read_stb() == 0  # the status byte does not wait for the read
    inst.close()
    reader.join(60)
    assert not reader.is_alive(), "close() did not end the read"
    assert outcome in ([constants.StatusCode.error_abort],
                       [constants.StatusCode.error_invalid_object]), outcome


PENDING_AT_EXIT = textwrap.dedent("""
    import sys, threading, time, pyvisa
    rm = pyvisa.ResourceManager(sys.argv[1])
    inst = rm.open_resource(sys.argv[2], access_mode=pyvisa.constants.AccessModes.exclusive_lock)
    inst.timeout = None
    threading.Thread(target=inst.read, daemon=True).start()
    time.sleep(0.2)
    print("exiting", flush=True)
""")


def exit_with_read_pending():
    """A script that ends while a read without timeout is pending exits, and
    the instrument it held is free again."""
    done = subprocess.run([sys.executable, "-c", PENDING_AT_EXIT, LIBRARY, NAME],
                          capture_output=True, text=True, timeout=120)
    assert done.stdout == "exiting\n", done
    assert done.returncode == 0, done
    with LockHolder() as holder:
        assert holder.status == "opened 0", holder.status


def beyond_the_program(exchanged_before):
    rm = pyvisa.ResourceManager(LIBRARY)
    attributes(rm)
    read_to_end(rm)
    whole_answers(rm)
    close_ends_endless_read(rm)
    with rm.open_resource(NAME, **LINES) as inst:
        assert inst.query("FREQ 1e300;FREQ?") == "12000000000"
        assert inst.query("SYST:ERR?") == '-222,"Data out of range"'
    rm.close()
    exit_with_read_pending()
    expected = [(">", "*OPC?\n"), ("<", "1\n"),
                (">", "*IDN?\n"), ("<", "Dorvel,ZUV-12,000123,2.5.0\n"),
                (">", "*OPC?\n"), ("<", "1\n"),
                (">", "FREQ 6 GHZ;FREQ?\n"), ("<", "6000000000\n"),
                (">", "FREQ 1e300;FREQ?\n"), ("<", "12000000000\n"),
                (">", "SYST:ERR?\n"), ("<", '-222,"Data out of range"\n')]
    assert transcript()[exchanged_before:] == expected, transcript()[exchanged_before:]


if __name__ == "__main__":
    sys.exit(main())
