#!/usr/bin/env python3
"""The Windows program's idle CPU under Wine, in turn with its faithful floor (the
program's own window, Timer1's ticks doing nothing) and a bare window.

Usage: windows.py WINDOWS_BUILD_DIR [--rounds N] [--idle S] [--out FILE] [--side-by-side]
Started by `bench/run --windows` after the build. Runs everything in a Wine
session of its own (tests/win32/wine-session): its own Xvfb and prefix, in
WINDOWS_BUILD_DIR/bench/wine.

Wine runs each Windows program as a Linux process of its own, and does much
of the work of its window system calls in wineserver and of its painting in
the X server; those are shown apart, summed over all programs of the prefix.
"""

import argparse
import os
import platform
import signal
import statistics
import subprocess
import sys
import time

from bench import write_results  # bench/bench.py, beside this file

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_SESSION = os.path.join(ROOT, "tests", "win32", "wine-session")
WINE_RUN = os.path.join(ROOT, "tests", "win32", "wine-run")
WAIT_FOR_WINDOW = os.path.join(ROOT, "tests", "wait-for-window")
SETTLE_S = 2.0  # start-up is over: the window is painted, the first ticks are in
TIMEOUT_S = 60  # for a window to show, or for Hora to take the focus


def median(values):
    return statistics.median(values) if values else float("nan")


def cpu_seconds(pid):
    """All threads' CPU time so far of the process, from its kernel CPU clock."""
    return time.clock_gettime((~pid << 3) | 2)  # the process's CPUCLOCK_SCHED


def prefix_processes(prefix):
    """The processes Wine runs for `prefix`: {pid: command name}."""
    found = {}
    wanted = b"WINEPREFIX=" + os.fsencode(prefix)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/comm") as f:
                found[int(entry)] = f.read().strip()
        except OSError:
            continue  # gone, or not ours to read
    return found


def sample(home, program_pid):
    """CPU seconds so far of the Wine session in `home`: the program's, wineserver's, the
    prefix's other processes', Xvfb's."""
    with open(os.path.join(home, "xvfb.pid")) as f:
        xvfb = int(f.read())
    times = {"program": {}, "wineserver": {}, "other Wine processes": {}, "Xvfb": {}}
    for pid, name in prefix_processes(os.path.join(home, "prefix")).items():
        kind = ("program" if pid == program_pid else
                "wineserver" if name.startswith("wineserver") else "other Wine processes")
        try:
            times[kind][pid] = cpu_seconds(pid)
        except OSError:
            pass  # ended meanwhile
    times["Xvfb"][xvfb] = cpu_seconds(xvfb)
    return times


def spent_ms_per_s(first, last, seconds):
    """ms of CPU a second of each kind between two samples, of the processes in both."""
    result = {}
    for kind in first:
        pids = first[kind].keys() & last[kind].keys()
        result[kind] = sum(last[kind][p] - first[kind][p] for p in pids) * 1000 / seconds
    return result


def wine_child(wrapper_pid):
    """The Wine process tests/win32/wine-run started: its one child."""
    with open(f"/proc/{wrapper_pid}/task/{wrapper_pid}/children") as f:
        children = f.read().split()
    if len(children) != 1:
        raise RuntimeError(f"wine-run has {len(children)} children, not one")
    return int(children[0])


class Session:
    """A Wine session of its own (Xvfb, prefix, wineserver) in `home`; with `cores`, every
    process of it pinned to them: started under taskset, they inherit it."""

    def __init__(self, home, env, cores=None):
        self.home = home
        self.env = dict(env, ZUMIRAS_WINE_HOME=home)
        self.taskset = ["taskset", "-c", ",".join(str(c) for c in cores)] if cores else []

    def start(self):
        os.makedirs(self.home, exist_ok=True)
        subprocess.run(self.taskset + [WINE_SESSION, "start"], env=self.env, check=True)

    def stop(self):
        subprocess.run([WINE_SESSION, "stop"], env=self.env, check=False)

    def launch(self, exe):
        return subprocess.Popen(self.taskset + [WINE_RUN, exe], env=self.env,
                                stdout=subprocess.PIPE, text=True)

    def wine(self, *command):
        subprocess.run(self.taskset + [WINE_RUN, *command], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=TIMEOUT_S)

    def wait_for_window(self, title):
        with open(os.path.join(self.home, "display")) as f:
            env = dict(self.env, DISPLAY=":" + f.read().strip())
        subprocess.run([WAIT_FOR_WINDOW, str(TIMEOUT_S), f"^{title}$"], env=env, check=True,
                       stdout=subprocess.DEVNULL)


class Bench:
    def __init__(self, build, args):
        self.build = os.path.abspath(build)
        self.args = args
        bench = os.path.join(self.build, "bench")
        zumiras = os.path.join(self.build, "zumiras.exe")
        # name: (program, its window's title, whether Hora gets the focus)
        floor = os.path.join(bench, "bench_faithful_window.exe")
        self.programs = {
            "zumiras": (zumiras, "Zumiras", False),
            "zumiras, focus on Hora": (zumiras, "Zumiras", True),
            "faithful floor": (floor, "Zumiras", False),
            "faithful floor, focus on Hora": (floor, "Zumiras", True),
            "bare window": (os.path.join(bench, "bench_tick_window.exe"), "bench tick window",
                            False),
        }
        self.focus_hora = os.path.join(bench, "bench_focus_hora.exe")
        locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
        self.env = dict(os.environ,
                        LC_ALL="es_UY.UTF-8" if "es_UY.utf8" in locales else "C.UTF-8")
        self.session = Session(os.path.join(bench, "wine"), self.env)

    def measure(self, name, idle):
        """One run of `name`: CPU ms per s of each kind over `idle` s, and ticks per s."""
        exe, title, focus = self.programs[name]
        session = self.session
        program = session.launch(exe)
        try:
            session.wait_for_window(title)
            if focus:
                session.wine(self.focus_hora)
            time.sleep(SETTLE_S)
            wine = wine_child(program.pid)
            first = sample(session.home, wine)
            time.sleep(idle)
            last = sample(session.home, wine)
            if program.poll() is not None:
                raise RuntimeError(f"{name} ended during the measurement")
        finally:
            session.wine("taskkill", "/im", os.path.basename(exe))
            out, _ = program.communicate(timeout=TIMEOUT_S)
        result = spent_ms_per_s(first, last, idle)
        fields = out.split()
        if fields[:1] == ["ticks"]:
            result["ticks per s"] = int(fields[1]) / float(fields[3])
        return result

    def run(self):
        a = self.args
        self.session.start()
        try:
            names = list(self.programs)
            print("warming up (the prefix's services, page caches)", flush=True)
            for name in names:
                self.measure(name, 0.5)
            runs = {n: [] for n in names}
            for r in range(a.rounds):
                order = names[r % len(names):] + names[:r % len(names)]
                for name in order:
                    print(f"round {r + 1}/{a.rounds}: {name}, {a.idle:g} s idle", flush=True)
                    runs[name].append(self.measure(name, a.idle))
        finally:
            self.session.stop()
        return self.table(runs)

    def table(self, runs):
        a = self.args
        lines = []
        add = lines.append

        def med(name, kind):
            return median([r[kind] for r in runs[name] if kind in r])

        bare = med("bare window", "program")
        add(f"Taken {time.strftime('%Y-%m-%d %H:%M')} on {machine()}.")
        add("")
        add(f"{a.rounds} rounds of the {len(self.programs)} programs in turn under Wine on Xvfb "
            f"({a.idle:g} s idle each, after {SETTLE_S:g} s); CPU time in ms per second, "
            f"medians.")
        add("")
        add("| CPU, ms per s | " + " | ".join(self.programs) + " | target |")
        add("|---" * (len(self.programs) + 2) + "|")
        for kind in ("program", "wineserver", "other Wine processes", "Xvfb"):
            label = "the program's own process" if kind == "program" else kind
            cells = [med(n, kind) for n in self.programs]
            row = f"| {label} | " + " | ".join(f"{c:.2f}" for c in cells)
            if kind == "program":
                ratios = (cells[0] / cells[2], cells[1] / cells[3])
                verdict = "met" if max(ratios) <= 1.1 else "MISSED"
                row += (f" | <= 1.1x the faithful floor: {ratios[0]:.2f}x, "
                        f"{ratios[1]:.2f}x focused: {verdict}; against the bare window "
                        f"{cells[0] / bare:.2f}x, {cells[1] / bare:.2f}x |")
            else:
                row += " | |"
            add(row)
        add("")
        add("Ticks per second, timers asked for 1 ms: the bare window "
            f"{med('bare window', 'ticks per s'):.0f}, the faithful floor "
            f"{med('faithful floor', 'ticks per s'):.0f} "
            f"({med('faithful floor, focus on Hora', 'ticks per s'):.0f} focused).")
        add("")
        add("All runs, in order: " + "; ".join(
            f"{n}: " + " ".join(f"{r['program']:.2f}" for r in runs[n]) + " ms/s"
            for n in self.programs) + " (the program's own process).")
        return "\n".join(lines) + "\n"


class SideBySide:
    """The program and its faithful floor at the same time, each in a Wine session of its
    own pinned to two cores of its own; a round is two runs, the second with the two
    sessions swapped, and its ratio the geometric mean of the two runs'."""

    def __init__(self, bench):
        self.bench = bench
        cores = sorted(os.sched_getaffinity(0))
        if len(cores) < 4:
            sys.exit("windows.py --side-by-side: needs four cores, two for each Wine session")
        self.sessions = [Session(os.path.join(bench.build, "bench", f"wine-{side}"), bench.env,
                                 pair)
                         for side, pair in (("a", cores[-2:]), ("b", cores[-4:-2]))]
        self.exes = [bench.programs["zumiras"][0], bench.programs["faithful floor"][0]]

    def run_pair(self, sessions, focus, idle):
        """Program in sessions[0], floor in sessions[1]: ms/s of each kind for both."""
        processes = [s.launch(exe) for s, exe in zip(sessions, self.exes)]
        try:
            for session in sessions:
                session.wait_for_window("Zumiras")
                if focus:
                    session.wine(self.bench.focus_hora)
            time.sleep(SETTLE_S)
            wines = [wine_child(p.pid) for p in processes]
            first = [sample(s.home, w) for s, w in zip(sessions, wines)]
            time.sleep(idle)
            last = [sample(s.home, w) for s, w in zip(sessions, wines)]
        finally:
            for session, exe in zip(sessions, self.exes):
                session.wine("taskkill", "/im", os.path.basename(exe))
            for process in processes:
                process.communicate(timeout=TIMEOUT_S)
        return [spent_ms_per_s(a, b, idle) for a, b in zip(first, last)]

    def run(self):
        a = self.bench.args
        for session in self.sessions:
            session.start()
        lines = [f"Taken {time.strftime('%Y-%m-%d %H:%M')} on {machine()}.", "",
                 f"{a.rounds} rounds of two runs side by side ({a.idle:g} s each, after "
                 f"{SETTLE_S:g} s), each program in a Wine session of its own on two cores of "
                 "its own; CPU time in ms per second.", "",
                 "| case | program's process | its floor's | ratio, median | ratio, spread "
                 "| whole session, ratio |", "|---|---|---|---|---|---|"]
        try:
            print("warming up", flush=True)
            self.run_pair(self.sessions, False, 0.5)
            for case, focus in (("unfocused", False), ("focus on Hora", True)):
                ours, theirs, ratios, whole = [], [], [], []
                for r in range(a.rounds):
                    runs = [self.run_pair(order, focus, a.idle)
                            for order in (self.sessions, self.sessions[::-1])]
                    ours += [p["program"] for p, _ in runs]
                    theirs += [f["program"] for _, f in runs]
                    ratios.append(statistics.geometric_mean(
                        [p["program"] / f["program"] for p, f in runs]))
                    whole.append(statistics.geometric_mean(
                        [sum(p.values()) / sum(f.values()) for p, f in runs]))
                    print(f"{case}, round {r + 1}/{a.rounds}: {ratios[-1]:.3f}x (the two runs "
                          + ", ".join(f"{p['program'] / f['program']:.3f}x" for p, f in runs)
                          + ")", flush=True)
                lines.append(f"| {case} | {median(ours):.2f} | {median(theirs):.2f} | "
                             f"{median(ratios):.3f}x | {min(ratios):.3f}x to {max(ratios):.3f}x"
                             f" | {median(whole):.3f}x |")
        finally:
            for session in self.sessions:
                session.stop()
        return "\n".join(lines) + "\n"


def machine():
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run(["/usr/lib/wine/wine64", "--version"], capture_output=True,
                          text=True).stdout.strip()
    return f"{os.cpu_count()} cores ({cpu}), Linux {platform.release()}, {wine or 'Wine'}, Xvfb"


def main():
    # Killed by a signal (a timeout, Ctrl-C's twin), it still ends its sessions:
    # SystemExit runs the finally blocks that stop them.
    signal.signal(signal.SIGTERM, lambda signum, _frame: sys.exit(128 + signum))
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--out")
    parser.add_argument("--side-by-side", action="store_true",
                        help="the program and its faithful floor at the same time")
    args = parser.parse_args()
    bench = Bench(args.build, args)
    write_results((SideBySide(bench) if args.side_by_side else bench).run(), args.build, args.out)


if __name__ == "__main__":
    sys.exit(main())
