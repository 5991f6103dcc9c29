#!/usr/bin/env python3
"""Instructions per tick: what a window costs on each idle tick of its timer,
counted by callgrind over the whole process (every thread), once the window has
settled, and divided by the ticks Qt delivered meanwhile (the calls of
QTimerInfoList::activateTimers). A count, not a time: it repeats within a
fraction of a percent whatever else the machine does.

Usage: instructions_per_tick.py BUILD_DIR [--seconds S]
Run by bench/run --instructions; every program on one X server of its own.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

import harness

SETTLE_S = 8.0  # under valgrind, start-up takes seconds

# Each case: the program, then its faithful floor in the same state.
CASES = [
    # case, program, its floor, the focus both take
    ("as started (no window manager: no focus)", "zumiras", "faithful floor", None),
    ("focus in the selector", "zumiras probe", "faithful floor", "selector"),
    ("focus in Hora", "zumiras probe", "faithful floor", "Hora"),
]
TICK_FLOOR = "tick floor"  # what every row is held against too


def count(path):
    """Total instructions and timer activations in a callgrind dump."""
    names, calls, total, callee = {}, 0, 0, None
    for line in open(path):
        if line.startswith("cfn="):
            match = re.match(r"\((\d+)\)(?: (.*))?", line[4:].strip())
            if match and match.group(2):
                names[match.group(1)] = match.group(2)
            callee = names.get(match.group(1), "") if match else line[4:]
        elif line.startswith("fn="):
            match = re.match(r"\((\d+)\)(?: (.*))?", line[3:].strip())
            if match and match.group(2):
                names[match.group(1)] = match.group(2)
        elif line.startswith("calls=") and callee and "QTimerInfoList::activateTimers" in callee:
            calls += int(line.split()[0][len("calls="):])
        elif line.startswith("summary:"):
            total = int(line.split()[1])
    return total, calls


def measure(session, command, seconds):
    """Instructions a tick of `command` over `seconds` once settled; (total, ticks)."""
    with tempfile.TemporaryDirectory(prefix="zumiras-callgrind-") as out:
        return count(callgrind_dump(session, command, seconds, out))


def callgrind_dump(session, command, seconds, out):
    """The largest dump in `out` of `command`, counted over `seconds` once settled."""
    dump = os.path.join(out, "callgrind.out")
    valgrind = session.start(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                              "--separate-threads=no", f"--callgrind-out-file={dump}"] + command)
    try:
        time.sleep(SETTLE_S)
        subprocess.run(["callgrind_control", "-i", "on", str(valgrind.pid)],
                       check=True, capture_output=True)
        time.sleep(seconds)
        subprocess.run(["callgrind_control", "-d", str(valgrind.pid)], check=True,
                       capture_output=True)
    finally:
        valgrind.kill()
    dumps = [os.path.join(out, name) for name in os.listdir(out) if name.startswith("callgrind.out.")]
    if not dumps:
        sys.exit(f"instructions_per_tick: no dump of {command[0]}")
    return max(dumps, key=os.path.getsize)


def run(args):
    rows = []
    with harness.Session("x") as session:
        total, ticks = measure(session, harness.command(args.build, TICK_FLOOR), args.seconds)
        tick_floor = total / ticks
        for case, program, floor, focus in CASES:
            counts = [measure(session, harness.command(args.build, name, focus), args.seconds)
                      for name in (program, floor)]
            rows.append((case, *counts))
            for name, (total, ticks) in zip(("program", "faithful floor"), counts):
                print(f"{case}, {name}: {total} instructions over {ticks} ticks: "
                      f"{total / ticks:.0f} a tick", flush=True)
    print(f"tick floor: {tick_floor:.0f} a tick")
    print("\n| case | program | faithful floor | program / faithful floor | program / tick floor |")
    print("|---|---|---|---|---|")
    for case, (total, ticks), (floor_total, floor_ticks) in rows:
        ours, theirs = total / ticks, floor_total / floor_ticks
        print(f"| {case} | {ours:.0f} | {theirs:.0f} | {ours / theirs:.3f}x | "
              f"{ours / tick_floor:.3f}x |")
    print(f"| tick floor | | | | {tick_floor:.0f} a tick |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=10.0)
    harness.main(parser, run)


if __name__ == "__main__":
    main()
