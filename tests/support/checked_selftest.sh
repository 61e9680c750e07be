#!/usr/bin/env bash
# checked_selftest.sh PROBE: runs the probe of the harness's macros and
# checks its report: exactly the two planted failures, each with its own
# message, the probe alive to print its totals, and the passing test after
# them passed.
set -u
report=$("$1" 2>&1)
status=$?
fail() {
  printf '%s\n' "$report"
  echo "checked_selftest.sh: $1" >&2
  exit 1
}
[ "$status" -eq 2 ] || fail "the probe ended with status $status; its two planted failures make it 2"
grep -qF "FAIL!  : CheckedProbe::helperFailureStopsTheCaller() 'false' returned FALSE. (planted failure)" <<<"$report" ||
  fail "the helper's failure is not reported as its own test's"
grep -qF "FAIL!  : CheckedProbe::missingLookupStopsTheCaller() 'missing != nullptr' returned FALSE. (not found: missingWidget())" <<<"$report" ||
  fail "the missing lookup is not reported with what was looked up"
grep -qF "PASS   : CheckedProbe::passingHelperLetsTheCallerGoOn()" <<<"$report" ||
  fail "the test after the failures did not pass"
grep -qE "^Totals: 3 passed, 2 failed, 0 skipped" <<<"$report" || fail "the totals are not 3 passed, 2 failed"
echo "checked_selftest.sh: CHECKED and FOUND stop their callers"
