#!/usr/bin/env python3
"""Compares two archives of the suite's bench transcripts, case by case.

An archive is what the tests write when ZUV_TRANSCRIPT_ARCHIVE names a
folder (tests/support/TranscriptArchive.h): one file a test case,
<test program>/<test function>[<data row>].txt, holding the messages the
instrument received and sent. Take one before a change and one after it:

    cd build && ZUV_TRANSCRIPT_ARCHIVE=/tmp/before ctest --parallel 4
    ... change, rebuild ...
    cd build && ZUV_TRANSCRIPT_ARCHIVE=/tmp/after ctest --parallel 4
    scripts/compare_transcripts.py /tmp/before /tmp/after --rerun /tmp/before-rerun

Some transcripts differ from run to run by themselves (how many polls a
wait took, what a timer let through first). Run the suite a second time
before the change and name that archive with --rerun: a case whose
transcript differs between the runs before the change is reported as
"varies", not as "differs", whatever the change did to it.

Prints one line per case that is not the same, then a summary; with --diff
the differences themselves. Exits with 1 when a case differs or is in one
archive only (cases that vary by themselves do not count), else 0.
"""

import argparse
import difflib
import sys
from pathlib import Path


def read_archive(folder):
    """{case name: transcript text} of one archive."""
    root = Path(folder)
    if not root.is_dir():
        sys.exit(f"compare_transcripts: {folder} is not a folder")
    return {
        str(path.relative_to(root).with_suffix("")): path.read_bytes()
        for path in sorted(root.rglob("*.txt"))
    }


def varying_cases(before, reruns):
    """The cases whose transcript is not the same in every run before the change."""
    varying = set()
    for rerun in reruns:
        for case in before.keys() | rerun.keys():
            if before.get(case) != rerun.get(case):
                varying.add(case)
    return varying


def print_diff(case, old, new):
    lines = difflib.unified_diff(
        old.decode("utf-8", "backslashreplace").splitlines(),
        new.decode("utf-8", "backslashreplace").splitlines(),
        fromfile=f"before/{case}", tofile=f"after/{case}", lineterm="")
    for line in lines:
        print("    " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before", help="the archive taken before the change")
    parser.add_argument("after", help="the archive taken after it")
    parser.add_argument("--rerun", action="append", default=[],
                        help="another archive taken before the change (repeatable)")
    parser.add_argument("--diff", action="store_true", help="show what differs")
    args = parser.parse_args()

    before = read_archive(args.before)
    after = read_archive(args.after)
    varying = varying_cases(before, [read_archive(folder) for folder in args.rerun])

    counts = {"same": 0, "varies": 0, "differs": 0, "only before": 0, "only after": 0}
    for case in sorted(before.keys() | after.keys()):
        old, new = before.get(case), after.get(case)
        if old == new:
            counts["same"] += 1
            continue
        if case in varying:
            verdict = "varies"
        elif new is None:
            verdict = "only before"
        elif old is None:
            verdict = "only after"
        else:
            verdict = "differs"
        counts[verdict] += 1
        print(f"{verdict}: {case}")
        if args.diff and verdict in ("differs", "varies"):
            print_diff(case, old, new)

    print(", ".join(f"{count} {verdict}" for verdict, count in counts.items()))
    return 1 if counts["differs"] or counts["only before"] or counts["only after"] else 0


if __name__ == "__main__":
    sys.exit(main())
