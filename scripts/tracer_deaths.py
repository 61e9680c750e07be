#!/usr/bin/env python3
"""Reads the JUnit report of a sanitized ctest run and names the failed tests
whose only fault was LeakSanitizer's own exit-time tracer dying.

That tracer now and then dies ("Tracer caught signal 11") at a process's exit.
In the test's own process it fails a test whose every case passed; in a
program the test starts (the real program, ended by a signal) it turns that
program's exit code into 1, which fails the one case that checks it. Such a
test deserves one more run. Any other failure is real and must not be hidden
by a rerun: a case failing beyond what the tracer's deaths explain, a
sanitizer report, a crash of the test itself or a timeout.

Prints the regular expression that selects the tracer deaths for
`ctest -R` and exits 0 when every failure is one of them; exits 1 when any
failure is real (and prints nothing on standard output, but the head of
each real failure and sanitizer report on standard error).
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

TRACER_DEATH = "Tracer caught signal"
# A QTest run that reached its end prints this last line.
TOTALS = re.compile(r"^Totals: \d+ passed, (\d+) failed", re.MULTILINE)
REAL_FAULTS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "runtime error:",
    "FAIL!",
)


def is_tracer_death(output):
    """The run ended, reported nothing but the tracer's deaths, and failed no
    more cases than the deaths during its cases (those of the programs it
    started, before its totals) can have failed."""
    totals = TOTALS.search(output)
    if totals is None or TRACER_DEATH not in output:
        return False
    if any(fault in output for fault in REAL_FAULTS if fault != "FAIL!"):
        return False
    during_cases = output[:totals.start()]
    deaths = during_cases.count(TRACER_DEATH)
    return int(totals.group(1)) <= deaths and during_cases.count("FAIL!") <= deaths


def failed_tests(report_path):
    root = ElementTree.parse(report_path).getroot()
    for case in root.iter("testcase"):
        if case.get("status") in ("fail", "failed") or case.find("failure") is not None:
            yield case.get("name"), case.findtext("system-out") or ""


REPORT_START = re.compile(r"runtime error:|ERROR: (Address|Leak)Sanitizer|FAIL!")
DIGEST_LINES = 14


def digest(output):
    """The head of each failed case and sanitizer report: ctest's output of a
    long test is cut in the middle by whoever reads it last (a CI log's
    reader keeps its beginning and end), and these heads name the fault."""
    lines = output.splitlines()
    for number, line in enumerate(lines):
        if REPORT_START.search(line):
            length = 2 if "FAIL!" in line else DIGEST_LINES
            yield from ("  " + kept for kept in lines[number:number + length])


def main(report_path):
    deaths = []
    real = False
    for name, output in failed_tests(report_path):
        if is_tracer_death(output):
            deaths.append(re.escape(name))
            continue
        real = True
        print(f"{name}: a real failure, not rerun", file=sys.stderr)
        for line in digest(output):
            print(line, file=sys.stderr)
    if real:
        return 1
    if deaths:
        print("^(" + "|".join(deaths) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
