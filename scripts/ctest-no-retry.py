#!/usr/bin/env python3
"""Runs ctest once, in the current folder, with the arguments given: a test that fails fails the run.

The one exception is LeakSanitizer's own crash while it stops the threads at exit, a known fault of the tool that
comes after the test has passed: GoogleTest's "[  PASSED  ]" (a benchmark program's "smoke run: every benchmark
ran"), then "Tracer caught signal" and "LeakSanitizer has encountered a fatal error", with no failed check and no
report of a fault of ours. Only a test whose failure is that report alone runs again, at most twice, and the output says so; any other failure, in the first run or a
rerun, fails the run. The sanitizer stages of the test command share it (scripts/test.sh, scripts/test-random.sh).
A whole-program test whose program (not the test) meets that crash fails its check; the random-input runs alone
run their program again for it, by the same rule (tests/apps/zentarok/RandomInputTest.cpp).

    scripts/ctest-no-retry.py <ctest arguments...>
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

RERUNS = 2
CRASH_LINES = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")
# GoogleTest's line for a test that passed, and a benchmark program's at the end of a smoke run that passed: the
# crash came after it.
PASSED = ("[  PASSED  ]", "smoke run: every benchmark ran")
# A failed check or a finding of a sanitizer: the failure is ours whatever else the output holds.
FINDINGS = ("[  FAILED  ]", "ERROR: AddressSanitizer", "AddressSanitizer:DEADLYSIGNAL", "ERROR: LeakSanitizer",
            "ERROR: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer", "runtime error:")


def only_the_leak_checker_crashed(output):
    return (any(line in output for line in PASSED) and all(line in output for line in CRASH_LINES)
            and not any(finding in output for finding in FINDINGS))


def run(arguments):
    """Runs ctest; returns its exit status and the failed tests as (name, output) pairs, or None when ctest left
    no readable report (then nothing is taken for a crash of the leak checker)."""
    handle, report = tempfile.mkstemp(prefix="ctest-", suffix=".xml")
    os.close(handle)
    try:
        status = subprocess.call(["ctest", *arguments, "--output-junit", report])
        if status == 0:
            return status, []
        try:
            root = ElementTree.parse(report).getroot()
        except (ElementTree.ParseError, OSError):
            return status, None
        failed = []
        for case in root.iter("testcase"):
            if case.get("status") in ("fail", "failed") or case.find("failure") is not None:
                out = case.find("system-out")
                failed.append((case.get("name", ""), (out.text or "") if out is not None else ""))
        return status, failed
    finally:
        os.unlink(report)


def exact(name):
    """A ctest regular expression that matches the name and nothing longer."""
    return "^" + "".join("\\" + c if c in "^$.[]*+?()|\\" else c for c in name) + "$"


def main():
    arguments = sys.argv[1:]
    status, failed = run(arguments)
    if status == 0:
        return 0
    if not failed:
        return status
    ours = [name for name, output in failed if not only_the_leak_checker_crashed(output)]
    if ours:
        print("ctest-no-retry: failed: " + ", ".join(ours), flush=True)
        return 1
    for name, _ in failed:
        for attempt in range(1, RERUNS + 1):
            print(f"ctest-no-retry: {name} failed only with LeakSanitizer's own crash at exit, after the test had "
                  f"passed; running it again ({attempt} of {RERUNS})", flush=True)
            status, again = run([*arguments, "-R", exact(name)])
            if status == 0:
                break
            if not again or not only_the_leak_checker_crashed(again[0][1]) or attempt == RERUNS:
                print(f"ctest-no-retry: failed: {name}", flush=True)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
