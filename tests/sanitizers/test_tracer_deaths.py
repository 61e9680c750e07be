#!/usr/bin/env python3
"""The sanitized suite reruns a failed test only when LeakSanitizer's tracer
died after every case had passed: any other failure must fail at once."""
import os
import subprocess
import sys
import tempfile
import unittest
from xml.sax.saxutils import escape

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "tracer_deaths.py")
PASSED = "Totals: 12 passed, 0 failed, 0 skipped, 0 blacklisted, 812ms\n"
TRACER = "==4711==LeakSanitizer has encountered a fatal error.\n==4711==Tracer caught signal 11\n"


def report(cases):
    rows = "".join(
        f'<testcase name="{name}" status="{status}">'
        + ('<failure message=""/>' if status == "fail" else "")
        + f"<system-out>{escape(output)}</system-out></testcase>"
        for name, status, output in cases)
    return f'<?xml version="1.0"?><testsuite tests="{len(cases)}">{rows}</testsuite>'


def classify(cases):
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as junit:
        junit.write(report(cases))
    try:
        run = subprocess.run([sys.executable, SCRIPT, junit.name], capture_output=True, text=True)
        return run.returncode, run.stdout.strip()
    finally:
        os.unlink(junit.name)


# The real program, started by a test, lost its tracer at exit: its exit code
# 1 fails the case that checks it.
CHILD_DIED = TRACER + ("FAIL!  : tst::endedBySignal(SIGINT) Compared values are not the same\n"
                       "Totals: 5 passed, 1 failed, 0 skipped, 0 blacklisted, 5512ms\n")


class TracerDeaths(unittest.TestCase):
    def test_only_tracer_deaths_are_rerun(self):
        code, selection = classify([("tst_a", "run", PASSED),
                                    ("tst_b", "fail", PASSED + TRACER),
                                    ("tst_c++", "fail", PASSED + TRACER),
                                    ("tst_child", "fail", CHILD_DIED)])
        self.assertEqual(code, 0)
        self.assertEqual(selection, r"^(tst_b|tst_c\+\+|tst_child)$")

    def test_real_failures_are_not_rerun(self):
        real = {
            "a failed case": "FAIL!  : tst::case() Compared values are not the same\n"
                             "Totals: 3 passed, 1 failed\n" + TRACER,
            "a leak": PASSED + "ERROR: LeakSanitizer: detected memory leaks\n" + TRACER,
            "a memory error": "ERROR: AddressSanitizer: heap-use-after-free\n" + TRACER,
            "undefined behaviour": PASSED + "x.cpp:3:5: runtime error: signed overflow\n" + TRACER,
            "more failed cases than deaths": "FAIL!  : tst::first() wrong\n" + CHILD_DIED,
            "a crash before the end": "PASS   : tst::first()\n" + TRACER,
            "a timeout": "PASS   : tst::first()\n",
        }
        for what, output in real.items():
            with self.subTest(what):
                code, selection = classify([("tst_b", "fail", PASSED + TRACER),
                                            ("tst_real", "fail", output)])
                self.assertEqual(code, 1)
                self.assertEqual(selection, "")

    def test_nothing_failed_selects_nothing(self):
        self.assertEqual(classify([("tst_a", "run", PASSED)]), (0, ""))


if __name__ == "__main__":
    unittest.main()
