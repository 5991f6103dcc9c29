#!/usr/bin/env python3
"""The Windows program's idle CPU under Wine against its faithful floor (the
program's own window, Timer1's ticks doing nothing) and a bare window: in turn
in one Wine session of its own (its own Xvfb and prefix, in
WINDOWS_BUILD_DIR/bench/wine), or with --side-by-side the program and its floor
at the same time, each in a Wine session of its own pinned to two cores of its
own (wine-a, wine-b), a round two runs with the sessions swapped.

Usage: windows.py WINDOWS_BUILD_DIR [--rounds N] [--idle S] [--out FILE] [--side-by-side]
Started by `bench/run --windows` after the build.

Wine runs each Windows program as a Linux process of its own, and does much
of the work of its window system calls in wineserver and of its painting in
the X server; those are shown apart, summed over all programs of the prefix.
"""

import argparse
import os
import time

import harness
from harness import median

SETTLE_S = 2.0  # start-up is over: the window is painted, the first ticks are in
KINDS = ("program", "wineserver", "other Wine processes", "Xvfb")
TITLES = {"zumiras": "Zumiras", "faithful floor": "Zumiras", "bare window": "bench tick window"}

CASES = [
    # case, program, its floor, the focus both take
    ("unfocused", "zumiras", "faithful floor", None),
    ("focus on Hora", "zumiras", "faithful floor", "Hora"),
]
REFERENCE = "bare window"  # in turn, what every program is held against too


def run_name(program, focus):
    return program + (f", focus on {focus}" if focus else "")


class Windows:
    def __init__(self, args):
        self.args = args
        self.bench = os.path.join(args.build, "bench")
        self.focus_hora = os.path.join(self.bench, "bench_focus_hora.exe")

    def exe(self, program):
        return os.path.join(self.args.build, harness.WINDOWS_PROGRAMS[program])

    def start(self, session, program):
        return session.start([self.exe(program)])

    def ready(self, session, program, focus):
        """Once `program`'s window shows in `session`, with the focus where asked."""
        session.wait_for_window(TITLES[program])
        if focus:
            session.wine(self.focus_hora)

    def end(self, session, program, started):
        """Closes the program's window as the close box does; yields its tick line."""
        session.wine("taskkill", "/im", os.path.basename(self.exe(program)))
        return started.finish()

    def measure(self, session, program, focus, idle):
        """One run: CPU ms per s of each kind over `idle` s, and ticks per s."""
        started = self.start(session, program)
        try:
            self.ready(session, program, focus)
            time.sleep(SETTLE_S)
            first = session.sample(started)
            time.sleep(idle)
            last = session.sample(started)
            if started.popen.poll() is not None:
                raise RuntimeError(f"{program} ended during the measurement")
        finally:
            out = self.end(session, program, started)
        result = harness.ms_per_s(first, last, idle)
        if out.startswith("ticks "):
            result["ticks per s"] = harness.ticks_per_s(out.splitlines()[0])
        return result

    def in_turn(self):
        a = self.args
        runs = {run_name(p, focus): (p, focus) for _, p, _, focus in CASES}
        runs.update({run_name(f, focus): (f, focus) for _, _, f, focus in CASES})
        runs[REFERENCE] = (REFERENCE, None)
        with harness.Session("wine", home=os.path.join(self.bench, "wine")) as session:
            print("warming up (the prefix's services, page caches)", flush=True)
            for program, focus in runs.values():
                self.measure(session, program, focus, 0.5)
            results = harness.in_turn(list(runs), a.rounds,
                                      lambda name: self.measure(session, *runs[name], a.idle),
                                      f", {a.idle:g} s idle")
        return self.in_turn_table(results)

    def in_turn_table(self, results):
        a = self.args
        names = list(results)

        def med(name, kind):
            return median([r[kind] for r in results[name] if kind in r])

        bare = med(REFERENCE, "program")
        lines = [harness.taken("wine"), "",
                 f"{a.rounds} rounds of the {len(names)} programs in turn under Wine on Xvfb "
                 f"({a.idle:g} s idle each, after {SETTLE_S:g} s); CPU time in ms per second, "
                 "medians.", "",
                 "| CPU, ms per s | " + " | ".join(names) + " | target |",
                 "|---" * (len(names) + 2) + "|"]
        for kind in KINDS:
            label = "the program's own process" if kind == "program" else kind
            row = f"| {label} | " + " | ".join(f"{med(n, kind):.2f}" for n in names)
            if kind == "program":
                ratios = [med(run_name(p, focus), kind) / med(run_name(f, focus), kind)
                          for _, p, f, focus in CASES]
                verdict = "met" if max(ratios) <= 1.1 else "MISSED"
                row += (" | <= 1.1x the faithful floor: "
                        + ", ".join(f"{r:.2f}x {case}" for r, (case, *_) in zip(ratios, CASES))
                        + f": {verdict}; against the {REFERENCE} "
                        + ", ".join(f"{med(run_name(p, focus), kind) / bare:.2f}x"
                                    for _, p, _, focus in CASES) + " |")
            else:
                row += " | |"
            lines.append(row)
        lines += ["", "Ticks per second, timers asked for 1 ms: " + ", ".join(
            f"{n} {med(n, 'ticks per s'):.0f}" for n in names if n != "zumiras"
            and not n.startswith("zumiras,")) + ".", "",
            "All runs, in order: " + "; ".join(
                f"{n}: " + " ".join(f"{r['program']:.2f}" for r in results[n]) + " ms/s"
                for n in names) + " (the program's own process)."]
        return "\n".join(lines) + "\n"

    def side_by_side(self):
        """The program and its floor at the same time, each in a Wine session of its own."""
        a = self.args
        sessions = [harness.Session("wine", place, home=os.path.join(self.bench, f"wine-{side}"))
                    for side, place in zip("ab", harness.two_places(2))]
        lines = [harness.taken("wine"), "",
                 f"{a.rounds} rounds of two runs side by side ({a.idle:g} s each, after "
                 f"{SETTLE_S:g} s), each program in a Wine session of its own on two cores of "
                 "its own; CPU time in ms per second.", "",
                 "| case | program's process | its floor's | ratio, median | ratio, spread "
                 "| whole session, ratio |", "|---|---|---|---|---|---|"]
        with sessions[0], sessions[1]:
            print("warming up", flush=True)
            self.run_pair(sessions, ("zumiras", "faithful floor"), None, 0.5)
            for case, program, floor, focus in CASES:
                ours, theirs, ratios, whole = [], [], [], []
                for r in range(a.rounds):
                    runs = harness.side_by_side_round(
                        lambda order: self.run_pair(order, (program, floor), focus, a.idle),
                        sessions)
                    ours += [p["program"] for p, _ in runs]
                    theirs += [f["program"] for _, f in runs]
                    ratios.append(harness.round_ratio(runs, lambda result: result["program"]))
                    whole.append(harness.round_ratio(runs, lambda result: sum(result.values())))
                    print(f"{case}, round {r + 1}/{a.rounds}: {ratios[-1]:.3f}x (the two runs "
                          + ", ".join(f"{p['program'] / f['program']:.3f}x" for p, f in runs)
                          + ")", flush=True)
                lines.append(f"| {case} | {median(ours):.2f} | {median(theirs):.2f} | "
                             f"{median(ratios):.3f}x | {min(ratios):.3f}x to {max(ratios):.3f}x"
                             f" | {median(whole):.3f}x |")
        return "\n".join(lines) + "\n"

    def run_pair(self, sessions, programs, focus, idle):
        """programs[0] in sessions[0], programs[1] in sessions[1]: ms/s of each kind for both."""
        started = [self.start(s, p) for s, p in zip(sessions, programs)]
        try:
            for session, program in zip(sessions, programs):
                self.ready(session, program, focus)
            time.sleep(SETTLE_S)
            first = [s.sample(p) for s, p in zip(sessions, started)]
            time.sleep(idle)
            last = [s.sample(p) for s, p in zip(sessions, started)]
        finally:
            for session, program, process in zip(sessions, programs, started):
                self.end(session, program, process)
        return [harness.ms_per_s(a, b, idle) for a, b in zip(first, last)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--out")
    parser.add_argument("--side-by-side", action="store_true",
                        help="the program and its faithful floor at the same time")

    def run(args):
        windows = Windows(args)
        text = windows.side_by_side() if args.side_by_side else windows.in_turn()
        harness.write_results(text, args.out or os.path.join(args.build, "bench", "results.md"))

    harness.main(parser, run)


if __name__ == "__main__":
    main()
