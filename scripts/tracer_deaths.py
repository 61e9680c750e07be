#!/usr/bin/env python3
"""Reads the JUnit report of a sanitized ctest run and names the failed tests
whose only fault was LeakSanitizer's own exit-time tracer dying.

That tracer now and then dies ("Tracer caught signal 11") after every case of
a test has passed; such a test deserves one more run. Any other failure is
real and must not be hidden by a rerun: a failed case, a sanitizer report, a
crash or a timeout.

Prints the regular expression that selects the tracer deaths for
`ctest -R` and exits 0 when every failure is one of them; exits 1 when any
failure is real (and prints nothing on standard output).
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

TRACER_DEATH = "Tracer caught signal"
# A whole QTest run that passed every case prints this last line.
ALL_CASES_PASSED = re.compile(r"^Totals: \d+ passed, 0 failed", re.MULTILINE)
REAL_FAULTS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "runtime error:",
    "FAIL!",
)


def is_tracer_death(output):
    return (TRACER_DEATH in output and ALL_CASES_PASSED.search(output) is not None
            and not any(fault in output for fault in REAL_FAULTS))


def failed_tests(report_path):
    root = ElementTree.parse(report_path).getroot()
    for case in root.iter("testcase"):
        if case.get("status") in ("fail", "failed") or case.find("failure") is not None:
            yield case.get("name"), case.findtext("system-out") or ""


def main(report_path):
    deaths = []
    for name, output in failed_tests(report_path):
        if not is_tracer_death(output):
            print(f"{name}: a real failure, not rerun", file=sys.stderr)
            return 1
        deaths.append(re.escape(name))
    if deaths:
        print("^(" + "|".join(deaths) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
