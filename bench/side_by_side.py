#!/usr/bin/env python3
"""CPU side by side: the program and its faithful floor run at the same time,
each with an Xvfb of its own (one X server has one keyboard focus), each
process pinned to a core of its own, so that whatever else the machine does
falls on both alike. Each round warms up, then reads the CPU time every thread
of each process has used (/proc/PID/task/*/schedstat, in nanoseconds) over the
round. A round is two such runs, the second with the two swapped: one core (a
virtual machine's, say) can cost more than another for the same work, by 10 %
and more, so a round's ratio is the geometric mean of its two runs'. Then,
once per case, both count the ticks their timer delivers (--ticks), side by
side too.

Usage: side_by_side.py BUILD_DIR [--rounds N] [--seconds S]
Run by bench/run --side-by-side (about 8 minutes); needs four cores.
"""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WARM_UP_S = 5.0
FOCUS_TIMEOUT_S = 30.0
CASES = {"focus in the selector": "--focus-selector", "focus in Hora": "--focus-hora"}


def cpu_ns(pid):
    """CPU time of every thread of process `pid` so far, in nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def pinned(core):
    return lambda: os.sched_setaffinity(0, {core})


class Session:
    """One Xvfb on core `x_core` and one program on core `core`."""

    def __init__(self, command, core, x_core, env):
        self.work = tempfile.mkdtemp(prefix="zumiras-side-")
        display_file = os.path.join(self.work, "display")
        with open(display_file, "w") as out:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                 "-noreset"], stdout=out, stderr=subprocess.DEVNULL, preexec_fn=pinned(x_core))
        deadline = time.monotonic() + 30
        while not open(display_file).read().strip():
            if time.monotonic() > deadline:
                sys.exit("side_by_side: Xvfb did not start within 30 s")
            time.sleep(0.05)
        display = ":" + open(display_file).read().strip()
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.program = subprocess.Popen(
            command, env=dict(env, DISPLAY=display, XDG_RUNTIME_DIR=runtime),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            preexec_fn=pinned(core))

    def wait_for(self, prefix):
        """The program's first output line starting with `prefix`."""
        deadline = time.monotonic() + FOCUS_TIMEOUT_S
        while (left := deadline - time.monotonic()) > 0:
            ready, _, _ = select.select([self.program.stdout], [], [], left)
            if not ready:
                break
            line = self.program.stdout.readline()
            if not line:
                break  # the program ended
            if line.startswith(prefix):
                return line
        sys.exit(f"side_by_side: {self.program.args[0]} did not say {prefix!r} "
                 f"within {FOCUS_TIMEOUT_S:g} s")

    def end(self):
        for process in (self.program, self.xvfb):
            process.kill()
            process.wait()
        subprocess.run(["rm", "-rf", "--", self.work], check=False)


def start_pair(commands, cores, env):
    """The program and the floor, each with its X server, on cores of their own."""
    return [Session(command, core, x_core, env)
            for command, (core, x_core) in zip(commands, cores)]


def cpu_round(commands, cores, env, seconds):
    """ms of CPU a second of each command, measured at the same time."""
    sessions = start_pair(commands, cores, env)
    try:
        for session in sessions:
            session.wait_for("focus ")
        time.sleep(WARM_UP_S)
        first = [cpu_ns(s.program.pid) for s in sessions]
        started = time.monotonic()
        time.sleep(seconds)
        last = [cpu_ns(s.program.pid) for s in sessions]
        elapsed = time.monotonic() - started
        return [(b - a) / 1e6 / elapsed for a, b in zip(first, last)]
    finally:
        for session in sessions:
            session.end()


def ticks_per_second(commands, cores, env, seconds):
    sessions = start_pair([c + ["--ticks", str(seconds)] for c in commands], cores, env)
    try:
        rates = []
        for session in sessions:
            words = session.wait_for("ticks ").split()
            rates.append(int(words[1]) / (int(words[3]) / 1e9))
        return rates
    finally:
        for session in sessions:
            session.end()


def main():
    # Killed by a signal (a timeout, Ctrl-C's twin), it still ends its sessions:
    # SystemExit runs the finally blocks that stop them.
    signal.signal(signal.SIGTERM, lambda signum, _frame: sys.exit(128 + signum))
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=30)
    args = parser.parse_args()
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 4:
        sys.exit("side_by_side: needs four cores: the program, the floor and an X server each")
    # Two pairs of (process core, X server core).
    pairs = [(cores[-1], cores[-2]), (cores[-3], cores[-4])]
    build = os.path.abspath(args.build)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1", LC_ALL="es_UY.UTF-8")
    for name in ("TZ", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    program = os.path.join(build, "bench", "bench_zumiras_probe")
    floor = os.path.join(build, "bench", "bench_faithful_floor")

    rows = []
    for case, focus in CASES.items():
        commands = [[program, focus], [floor, focus]]
        ratios, ours, theirs = [], [], []
        for r in range(args.rounds):
            runs = [cpu_round(commands, order, env, args.seconds) for order in (pairs, pairs[::-1])]
            ours.append(statistics.mean(program_ms for program_ms, _ in runs))
            theirs.append(statistics.mean(floor_ms for _, floor_ms in runs))
            ratios.append(statistics.geometric_mean([p / f for p, f in runs]))
            print(f"{case}, round {r + 1}/{args.rounds}: program {ours[-1]:.2f} ms/s, "
                  f"faithful floor {theirs[-1]:.2f} ms/s, {ratios[-1]:.3f}x (the two runs "
                  + ", ".join(f"{p / f:.3f}x" for p, f in runs) + ")", flush=True)
        ticks = ticks_per_second(commands, pairs, env, 10)
        rows.append((case, ours, theirs, ratios, ticks))

    print(f"\n{args.rounds} rounds of two runs of {args.seconds} s after {WARM_UP_S:g} s, side "
          "by side; medians, and the ratio's lowest and highest round.\n")
    print("| case | program, ms/s | faithful floor, ms/s | ratio, median | ratio, spread "
          "| ticks/s, program | ticks/s, floor |")
    print("|---|---|---|---|---|---|---|")
    for case, ours, theirs, ratios, (program_ticks, floor_ticks) in rows:
        print(f"| {case} | {statistics.median(ours):.2f} | {statistics.median(theirs):.2f} "
              f"| {statistics.median(ratios):.3f}x | {min(ratios):.3f}x to {max(ratios):.3f}x "
              f"| {program_ticks:.0f} | {floor_ticks:.0f} |")


if __name__ == "__main__":
    main()
