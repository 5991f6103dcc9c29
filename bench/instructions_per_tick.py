#!/usr/bin/env python3
"""Instructions per tick: what a window costs on each idle tick of its timer,
counted by callgrind over the whole process (every thread), once the window has
settled, and divided by the ticks Qt delivered meanwhile (the calls of
QTimerInfoList::activateTimers). A count, not a time: it repeats within a
fraction of a percent whatever else the machine does.

Usage: instructions_per_tick.py BUILD_DIR [--seconds S]
Run by bench/run --instructions on an X server of its own (DISPLAY).
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

SETTLE_S = 8.0  # under valgrind, start-up takes seconds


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


def measure(command, seconds, env):
    out = tempfile.mkdtemp(prefix="zumiras-callgrind-")
    dump = os.path.join(out, "callgrind.out")
    valgrind = subprocess.Popen(
        ["valgrind", "--tool=callgrind", "--instr-atstart=no", "--separate-threads=no",
         f"--callgrind-out-file={dump}"] + command,
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_S)
        subprocess.run(["callgrind_control", "-i", "on", str(valgrind.pid)],
                       check=True, capture_output=True)
        time.sleep(seconds)
        subprocess.run(["callgrind_control", "-d", str(valgrind.pid)], check=True,
                       capture_output=True)
    finally:
        valgrind.send_signal(signal.SIGKILL)
        valgrind.wait()
    dumps = [os.path.join(out, name) for name in os.listdir(out) if name.startswith("callgrind.out.")]
    if not dumps:
        sys.exit(f"instructions_per_tick: no dump of {command[0]}")
    return count(max(dumps, key=os.path.getsize))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1", LC_ALL="es_UY.UTF-8")
    env.pop("TZ", None)
    programs = {
        "zumiras": [os.path.join(build, "zumiras")],
        "zumiras, focus in Hora": [os.path.join(build, "bench", "bench_zumiras_probe"),
                                   "--focus-hora"],
        "tick floor": [os.path.join(build, "bench", "bench_tick_floor")],
    }
    results = {}
    for name, command in programs.items():
        total, ticks = measure(command, args.seconds, env)
        results[name] = total / max(ticks, 1)
        print(f"{name}: {total} instructions over {ticks} ticks: {results[name]:.0f} a tick",
              flush=True)
    floor = results["tick floor"]
    print("\n| window | instructions a tick | against the tick floor |\n|---|---|---|")
    for name, per_tick in results.items():
        print(f"| {name} | {per_tick:.0f} | {per_tick / floor:.3f}x |")


if __name__ == "__main__":
    main()
