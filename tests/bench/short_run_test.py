#!/usr/bin/python3
"""The benchmark runs, in a short run: bench/runner.py in turn (one round of
1 s, no callgrind) and the pastes (16 KiB each) against the built programs,
each on an Xvfb of its own as the benchmark starts them. Every row of both
suites must come out with its figures in the report, but for the callgrind
ones, which --no-profile leaves out; the pastes' method itself waits for the
clipboard to be fetched once a paste, so a paste that went nowhere fails it.
The figures of so short a run say nothing, and nothing is held to a target.

  short_run_test.py LINUX_BUILD
"""
import os
import subprocess
import sys
import tempfile

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH)

import methods  # noqa: E402
import runner  # noqa: E402
from table import ROWS  # noqa: E402

PROFILED = (methods.StartupProfile, methods.CallsProfiled)
SHORT = ["--rounds", "1", "--startup-rounds", "1", "--idle", "1", "--long", "10",
         "--ticks", "2", "--paste-kib", "16", "--no-profile"]
TIMEOUT_S = 600  # on 2 busy cores; about a minute on an idle machine


def report_lines(build, work):
    out = os.path.join(work, "results.md")
    env = dict(os.environ, HOME=work)
    ended = subprocess.run([sys.executable, os.path.join(BENCH, "runner.py"), build, *SHORT,
                            "--out", out], env=env, timeout=TIMEOUT_S)
    if ended.returncode != 0:
        sys.exit(f"FAIL: the short run ended with status {ended.returncode} (see above)")
    with open(out) as f:
        table = [line for line in f.read().splitlines() if line.startswith("| ")]
    return table[1:]  # below the header


def expected(row):
    """The first cells of the row's line: its measure and its program."""
    program, _ = runner.subjects_of(row)
    return f"| {row.measure.label} | {methods.name(program)} |"


def main():
    build = sys.argv[1]
    rows = [row for row in ROWS if row.measure.method.suite in (methods.IN_TURN, methods.MEMORY)]
    with tempfile.TemporaryDirectory(prefix="zumiras-bench-test-") as work:
        lines = report_lines(build, work)
    failures = []
    if len(lines) != len(rows):
        failures.append(f"{len(lines)} lines in the report's table, {len(rows)} rows")
    for row, line in zip(rows, lines):
        if not line.startswith(expected(row)):
            failures.append(f"line {line!r} where {expected(row)!r} was expected")
            continue
        figure = line.split(" | ")[2]
        if isinstance(row.measure.method, PROFILED):
            if figure != "not measured":
                failures.append(f"{line!r}: measured, though --no-profile")
        elif not figure.replace(",", "").replace(".", "").lstrip("-").isdigit():
            failures.append(f"{line!r}: no figure")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"ok: every one of the {len(rows)} rows in the report, with its figures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
