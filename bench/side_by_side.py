#!/usr/bin/env python3
"""CPU side by side: the program and its faithful floor run at the same time,
each with an Xvfb of its own (one X server has one keyboard focus), each
process and each X server pinned to a core of its own, so that whatever else
the machine does falls on both alike. Each run warms up, then reads the CPU
time each program has used over the run; a round is two runs, the second with
the two swapped, and its ratio the geometric mean of its two runs'
(harness.side_by_side_round). Then, once per case, both count the ticks their
timer delivers, side by side too.

Usage: side_by_side.py BUILD_DIR [--rounds N] [--seconds S]
Run by bench/run --side-by-side (about 8 minutes); needs four cores.
"""

import argparse
import contextlib
import statistics
import time

import harness

WARM_UP_S = 5.0
TICKS_S = 10

CASES = [
    # case, program, its floor, the focus both take
    ("focus in the selector", "zumiras probe", "faithful floor", "selector"),
    ("focus in Hora", "zumiras probe", "faithful floor", "Hora"),
]


@contextlib.contextmanager
def side_by_side(commands, places):
    """Each command in an X session of its own on its place: its process on the
    place's last core, its X server on the first."""
    with contextlib.ExitStack() as stack:
        programs = []
        for command, place in zip(commands, places):
            session = stack.enter_context(harness.Session("x", place[-1:], place[:1]))
            program = session.start(command)
            stack.callback(program.kill)
            programs.append(program)
        yield programs


def cpu_run(commands, places, seconds):
    """ms of CPU a second of each command, measured at the same time."""
    with side_by_side(commands, places) as programs:
        for program in programs:
            program.line("focus ")
        time.sleep(WARM_UP_S)
        first = [harness.cpu_s(p.pid) for p in programs]
        started = time.monotonic()
        time.sleep(seconds)
        last = [harness.cpu_s(p.pid) for p in programs]
        elapsed = time.monotonic() - started
    return [(b - a) * 1000 / elapsed for a, b in zip(first, last)]


def tick_rates(commands, places):
    with side_by_side([c + ["--ticks", str(TICKS_S)] for c in commands], places) as programs:
        return [harness.ticks_per_s(program.line("ticks ")) for program in programs]


def run(args):
    places = harness.two_places(2)
    rows = []
    for case, program, floor, focus in CASES:
        commands = [harness.command(args.build, name, focus) for name in (program, floor)]
        ratios, ours, theirs = [], [], []
        for r in range(args.rounds):
            runs = harness.side_by_side_round(
                lambda order: cpu_run(commands, order, args.seconds), places)
            ours.append(statistics.mean(program_ms for program_ms, _ in runs))
            theirs.append(statistics.mean(floor_ms for _, floor_ms in runs))
            ratios.append(harness.round_ratio(runs))
            print(f"{case}, round {r + 1}/{args.rounds}: program {ours[-1]:.2f} ms/s, "
                  f"faithful floor {theirs[-1]:.2f} ms/s, {ratios[-1]:.3f}x (the two runs "
                  + ", ".join(f"{p / f:.3f}x" for p, f in runs) + ")", flush=True)
        rows.append((case, ours, theirs, ratios, tick_rates(commands, places)))

    print(f"\n{args.rounds} rounds of two runs of {args.seconds} s after {WARM_UP_S:g} s, side "
          "by side; medians, and the ratio's lowest and highest round.\n")
    print("| case | program, ms/s | faithful floor, ms/s | ratio, median | ratio, spread "
          "| ticks/s, program | ticks/s, floor |")
    print("|---|---|---|---|---|---|---|")
    for case, ours, theirs, ratios, (program_ticks, floor_ticks) in rows:
        print(f"| {case} | {statistics.median(ours):.2f} | {statistics.median(theirs):.2f} "
              f"| {statistics.median(ratios):.3f}x | {min(ratios):.3f}x to {max(ratios):.3f}x "
              f"| {program_ticks:.0f} | {floor_ticks:.0f} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=30)
    harness.main(parser, run)


if __name__ == "__main__":
    main()
