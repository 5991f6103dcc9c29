#!/usr/bin/env python3
"""Runs the rows of bench/table.py of one suite and reports them as one table:
each method runs every program its rows name once, however many rows take
figures from it, and each row becomes a line of the table, its program's
figure against its floor's, the ratio and the target.

Usage: runner.py LINUX_BUILD [--instructions | --side-by-side | --memory | --windows
                        [--side-by-side]] [--rounds N] [--startup-rounds N]
                        [--idle S] [--seconds S] [--long S] [--ticks S]
                        [--paste-kib N] [--no-profile] [--out FILE]
The Windows programs come from build/windows; bench/run builds both first.
Without a suite's option: the programs in turn and the pastes.
"""

import argparse
import os
import sys

import harness
import methods
from harness import median
from table import ROWS

FOCUSABLE = ("zumiras", "zumiras probe", "faithful floor")  # the windows that take a focus


def chosen_suites(args):
    if args.windows:
        return [methods.WINDOWS_SIDE_BY_SIDE if args.side_by_side else methods.WINDOWS]
    if args.instructions:
        return [methods.INSTRUCTIONS]
    if args.side_by_side:
        return [methods.SIDE_BY_SIDE]
    if args.memory:
        return [methods.MEMORY]
    return [methods.IN_TURN, methods.MEMORY]


def subjects_of(row):
    """The row's program and floor as subjects: (name, focus)."""
    program = (row.program, row.focus)
    floor = (row.floor, row.focus if row.floor in FOCUSABLE else None) if row.floor else None
    return program, floor


def wanted(rows):
    """{method: its subjects, in the table's order, each once}."""
    found = {}
    for row in rows:
        method = row.measure.method
        program, floor = subjects_of(row)
        subjects = found.setdefault(method, {})
        if method.paired:
            subjects[(program, floor)] = None
        else:
            subjects[program] = None
            if floor:
                subjects[floor] = None
    return {method: list(subjects) for method, subjects in found.items()}


def figures(row, results):
    """(program's figure, floor's or None, ratio or None, the rounds' ratios or
    None); None where its method measured nothing (no valgrind, --no-profile)."""
    program, floor = subjects_of(row)
    got = results[row.measure.method]
    if row.measure.method.paired:
        if (program, floor) not in got:
            return None
        ours, theirs, ratios = row.measure.figure(got[(program, floor)])
        return ours, theirs, median(ratios), ratios
    if program not in got:
        return None
    ours = row.measure.figure(got[program])
    theirs = row.measure.figure(got[floor]) if floor else None
    return ours, theirs, (ours / theirs if theirs else None), None


def line(row, found):
    measure = row.measure
    program, floor = subjects_of(row)
    cells = [measure.label, methods.name(program)]
    if found is None:
        return "| " + " | ".join(cells + ["not measured", "", "", "", ""]) + " |"
    ours, theirs, ratio, ratios = found
    cells += [measure.format(ours), methods.name(floor) if floor else "",
              measure.format(theirs) if theirs is not None else ""]
    if ratio is None:
        cells.append("")
    else:
        spread = f" ({min(ratios):.3f}x to {max(ratios):.3f}x)" if ratios else ""
        cells.append(f"{ratio:.3f}x{spread}")
    if row.target:
        met = row.target.holds(ours, theirs, ratio)
        cells.append(f"{row.target.text}: {'met' if met else 'MISSED'}")
    else:
        cells.append("")
    return "| " + " | ".join(cells) + " |"


def report(args, rows, results):
    windows = any(r.measure.method.suite.startswith(methods.WINDOWS) for r in rows)
    lines = [harness.taken("wine" if windows else "qt"), ""]
    for method in results:
        doc = " ".join((method.__doc__ or "").split())
        lines.append(f"- {doc} ({method.describe(args)}).")
    lines += ["", "| measure | program | figure | floor | floor's figure | ratio | target |",
              "|---|---|---|---|---|---|---|"]
    lines += [line(row, figures(row, results)) for row in rows]
    for method, found in results.items():
        notes = method.notes(args, found)
        if notes:
            lines += [""] + notes
    return "\n".join(lines) + "\n"


def default_out(args, suites):
    build = args.windows_build if suites[0].startswith(methods.WINDOWS) else args.linux_build
    name = {methods.IN_TURN: "results", methods.WINDOWS: "results"}.get(
        suites[0], "results-" + suites[0].replace("windows ", "").replace(" ", "-"))
    return os.path.join(build, "bench", name + ".md")


def run(args):
    suites = chosen_suites(args)
    side = methods.SIDE_BY_SIDE in suites
    args.rounds = args.rounds or (3 if side else 5)
    args.seconds = args.seconds or (30 if side else 10)
    rows = [row for row in ROWS if row.measure.method.suite in suites]
    results = {method: method.run(args, subjects) for method, subjects in wanted(rows).items()}
    harness.write_results(report(args, rows, results), args.out or default_out(args, suites))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="the Linux build's folder")
    suite = parser.add_mutually_exclusive_group()
    suite.add_argument("--instructions", action="store_true",
                       help="instructions per idle tick under callgrind")
    suite.add_argument("--memory", action="store_true",
                       help="resident memory after pastes, beside Qt's own line edit")
    parser.add_argument("--side-by-side", action="store_true",
                        help="the program and its faithful floor at the same time")
    parser.add_argument("--windows", action="store_true",
                        help="the Windows program under Wine")
    parser.add_argument("--rounds", type=int, help="5; side by side on Linux 3")
    parser.add_argument("--startup-rounds", type=int, default=10)
    parser.add_argument("--idle", type=float, default=10, help="s of idle ticks of a run")
    parser.add_argument("--seconds", type=float,
                        help="s counted under callgrind (10) or side by side (30)")
    parser.add_argument("--long", type=float, default=60, help="s of the long run")
    parser.add_argument("--ticks", type=float, default=20, help="s of the watched ticks")
    parser.add_argument("--paste-kib", type=int, default=1024, help="KiB of text a paste puts in")
    parser.add_argument("--no-profile", action="store_true", help="no callgrind in turn")
    parser.add_argument("--out")

    def run_in(args):
        args.linux_build = args.build
        args.windows_build = os.path.join(harness.ROOT, "build", "windows")
        run(args)

    harness.main(parser, run_in)


if __name__ == "__main__":
    sys.exit(main())
