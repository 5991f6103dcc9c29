#!/usr/bin/env python3
"""The program against the toolkit's floors, in turn on one X server of its own:
start-up to the window mapped, resident memory, idle CPU; a long run for memory
growth; the probe's ticks and how late Hora takes each second; the time zone
check; callgrind's start-up and tick-handler counts. Writes the table.

Usage: bench.py BUILD_DIR [--rounds N] [--startup-rounds N] [--idle S] [--long S]
                [--ticks S] [--no-profile] [--out FILE]
Started by bench/run, which builds everything first.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import harness
from harness import median, percentile

SETTLE_S = 2.0  # start-up is over: the first frames are painted, caches warm
FOCUSED = "zumiras, focus on Hora"

# The programs run in turn: case, program, the focus it takes first.
CASES = [
    ("zumiras", "zumiras", None),
    ("tick floor", "tick floor", None),
    ("controls floor", "controls floor", None),
    ("empty window", "empty window", None),
    # The same window with the keyboard focus on Hora, which the clock writes.
    (FOCUSED, "zumiras probe", "Hora"),
]
STARTUP_CASES = ("zumiras", "controls floor", "empty window")


class Bench:
    def __init__(self, args, session):
        self.args = args
        self.build = args.build
        self.session = session
        self.commands = {case: harness.command(self.build, program, focus)
                         for case, program, focus in CASES}

    def launch(self, case, samples):
        """Starts `case` through bench_launch: ms to its window mapped, then at each of
        `samples` seconds after that its CPU ms so far and resident KiB."""
        program = self.session.start([os.path.join(self.build, "bench", "bench_launch")]
                                     + self.commands[case])
        try:
            words = program.line("map_ms ").split()
            program.pid = int(words[3])
            mapped = time.monotonic()
            result = {"map_ms": float(words[1]), "samples": []}
            if case == FOCUSED and samples:
                result["focus"] = program.line("focus ").split()[1]
            for at in samples:
                time.sleep(max(0.0, mapped + at - time.monotonic()))
                result["samples"].append({"at": at, "rss_kb": harness.rss_kb(program.pid),
                                          "cpu_ms": harness.cpu_s(program.pid) * 1000,
                                          "taken": time.monotonic()})
        finally:
            program.finish()
        return result

    def idle_round(self, case):
        got = self.launch(case, [SETTLE_S, SETTLE_S + self.args.idle])
        if case == FOCUSED and got["focus"] != "Hora":
            sys.exit(f"bench: {case}: the focus did not reach Hora")
        first, last = got["samples"]
        cpu_ms_per_s = (last["cpu_ms"] - first["cpu_ms"]) / (last["taken"] - first["taken"])
        return got["map_ms"], first["rss_kb"], cpu_ms_per_s

    def run(self):
        a = self.args
        names = [case for case, _, _ in CASES]
        print("warming up (fontconfig and page caches)", flush=True)
        for name in names:
            self.launch(name, [0.5])

        rounds = harness.in_turn(names, a.rounds, self.idle_round, f", {a.idle:g} s idle")
        startup = {n: [r[0] for r in rounds[n]] for n in names}
        rss = {n: [r[1] for r in rounds[n]] for n in names}
        idle = {n: [r[2] for r in rounds[n]] for n in names}
        for r in range(a.startup_rounds):
            print(f"start-up round {r + 1}/{a.startup_rounds}", flush=True)
            for name in STARTUP_CASES:
                startup[name].append(self.launch(name, [])["map_ms"])

        print(f"long run: zumiras, {a.long:g} s", flush=True)
        long_samples = [SETTLE_S] + [SETTLE_S + t for t in range(10, int(a.long) + 1, 10)]
        long_run = self.launch("zumiras", long_samples)["samples"]

        print(f"ticks: bench_zumiras_probe, {a.ticks:g} s", flush=True)
        probe = self.session.start(harness.command(self.build, "zumiras probe", None,
                                                   "--ticks", str(int(a.ticks))))
        ticks = {"per_s": harness.ticks_per_s(probe.line("ticks "))}
        for line in probe.finish().splitlines():
            fields = line.split()
            ticks[fields[0]] = [int(v) / 1e6 for v in fields[1:]]

        zone_check = subprocess.run([os.path.join(self.build, "bench", "bench_zone_check")],
                                    env=self.session.env, capture_output=True, text=True,
                                    check=True).stdout.split()
        tzset_ns = int(zone_check[1])

        profile = None if a.no_profile else self.profile()
        tick_profile = None if a.no_profile else self.tick_profile()
        return self.table(startup, rss, idle, long_run, ticks, profile,
                          tzset_ns, tick_profile)

    def callgrind(self, command, out, *options):
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
                       env=dict(self.session.env, QT_QPA_PLATFORM="offscreen"),
                       capture_output=True, check=True)
        return subprocess.run(["callgrind_annotate", "--inclusive=yes", *options,
                               "--threshold=100", out],
                              capture_output=True, text=True, check=True).stdout

    def profile(self):
        if not shutil.which("valgrind"):
            return None
        print("profile: callgrind on the offscreen platform", flush=True)
        runs = {
            "zumiras": ("zumiras probe", r"zumiras::ZumiWindow::ZumiWindow\(\)"),
            "controls floor": ("controls floor", r"build_controls\(QWidget&\)"),
            "empty window": ("empty window", None),
        }
        found = {}
        with tempfile.TemporaryDirectory() as tmp:
            for name, (program, window_function) in runs.items():
                annotated = self.callgrind(
                    harness.command(self.build, program, None, "--quit-after-show"),
                    os.path.join(tmp, "callgrind.out"))
                costs = {}
                for line in annotated.splitlines():
                    m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(\S.*?)(?: \[.*\])?$", line)
                    if m:
                        costs.setdefault(m.group(2), int(m.group(1).replace(",", "")))
                found[name] = {"costs": costs, "window_function": window_function}
        return found

    def tick_profile(self):
        """Instructions per call of the tick handler, unfocused and focused, and of tzset."""
        if not shutil.which("valgrind"):
            return None
        ticks = ("--ticks", str(TICK_PROFILE_S))
        runs = {"unfocused": harness.command(self.build, "zumiras probe", None, *ticks),
                "focus on Hora": harness.command(self.build, "zumiras probe", "Hora", *ticks),
                "zone check": [os.path.join(self.build, "bench", "bench_zone_check")]}
        found = {}
        with tempfile.TemporaryDirectory() as tmp:
            for label, command in runs.items():
                print(f"tick profile: callgrind, {label}", flush=True)
                found[label] = per_call(self.callgrind(command, os.path.join(tmp, "callgrind.out"),
                                                       "--tree=caller"))
        return found

    def table(self, startup, rss, idle, long_run, ticks, profile, tzset_ns, tick_profile):
        a = self.args
        lines = []
        add = lines.append

        def ratio(x, y):
            return x / y if y else float("nan")

        def verdict(ok):
            return "met" if ok else "MISSED"

        cpu_z, cpu_t = median(idle["zumiras"]), median(idle["tick floor"])
        cpu_f = median(idle[FOCUSED])
        up_z, up_c = median(startup["zumiras"]), median(startup["controls floor"])
        up_e = median(startup["empty window"])
        rss_z, rss_c = median(rss["zumiras"]), median(rss["controls floor"])
        long_first, long_last = long_run[0]["rss_kb"], long_run[-1]["rss_kb"]
        written, painted = ticks.get("written_ns", []), ticks.get("painted_ns", [])

        add(harness.taken("qt"))
        add("")
        add(f"{a.rounds} rounds of the {len(CASES)} programs in turn "
            f"({a.idle:g} s idle each, after {SETTLE_S:g} s), {a.startup_rounds} more start-up "
            "rounds; medians.")
        add("")
        add("| measure | zumiras | tick floor | controls floor | empty window | ratio | target |")
        add("|---|---|---|---|---|---|---|")
        add(f"| idle CPU, ms per s | {cpu_z:.2f} | {cpu_t:.2f} | "
            f"{median(idle['controls floor']):.2f} | {median(idle['empty window']):.2f} | "
            f"{ratio(cpu_z, cpu_t):.2f}x tick floor | <= 1.2x: {verdict(cpu_z <= 1.2 * cpu_t)} |")
        add(f"| idle CPU, focus on Hora, ms per s | {cpu_f:.2f} | {cpu_t:.2f} | | | "
            f"{ratio(cpu_f, cpu_t):.2f}x tick floor | <= 1.2x: {verdict(cpu_f <= 1.2 * cpu_t)} |")
        add(f"| start-up to window mapped, ms | {up_z:.1f} | {median(startup['tick floor']):.1f} "
            f"| {up_c:.1f} | {up_e:.1f} | {ratio(up_z, up_c):.2f}x controls floor "
            f"({ratio(up_z, up_e):.2f}x empty) | <= 1.15x: {verdict(up_z <= 1.15 * up_c)} |")
        add(f"| resident memory after start-up, MiB | {rss_z / 1024:.1f} | "
            f"{median(rss['tick floor']) / 1024:.1f} | {rss_c / 1024:.1f} | "
            f"{median(rss['empty window']) / 1024:.1f} | {ratio(rss_z, rss_c):.3f}x controls "
            f"floor | <= 1.05x: {verdict(rss_z <= 1.05 * rss_c)} |")
        add("")
        growth = long_last - long_first
        add(f"Long run of zumiras: resident {long_first / 1024:.1f} MiB at {SETTLE_S:g} s, "
            f"{long_last / 1024:.1f} MiB at {long_run[-1]['at']:g} s (growth {growth} KiB; "
            f"samples " + ", ".join(str(s["rss_kb"]) for s in long_run) + " KiB): "
            f"no growth: {verdict(growth <= 0)}.")
        add("")
        add(f"Ticks over {a.ticks:g} s (bench_zumiras_probe, the same window): "
            f"{ticks.get('per_s', float('nan')):.0f} ticks per second. Hora takes the new "
            f"second {median(written):.2f} ms after it begins at the median "
            f"(90th percentile {percentile(written, 0.9):.2f} ms, {len(written)} seconds) "
            f"and is painted {median(painted):.2f} ms after "
            f"(90th percentile {percentile(painted, 0.9):.2f} ms): "
            f"<= 5 ms: {verdict(median(painted) <= 5)}.")
        add("")
        tzset_instructions = (f", {tick_profile['zone check'].get('tzset', (0, 0))[0]:.0f} "
                              "instructions and one stat" if tick_profile else "")
        add(f"Following the system's time zone: one tzset() a second, {tzset_ns} ns each "
            f"(bench_zone_check, TZ unset: it looks at /etc/localtime again{tzset_instructions}), "
            f"{100 * tzset_ns / 1e6 / cpu_z:.3f} % of the idle CPU.")
        if tick_profile:
            add("")
            add("The tick handler in instructions (callgrind, offscreen platform, every tick "
                f"of bench_zumiras_probe --ticks {TICK_PROFILE_S}; MainWindow::on_timer1_tick "
                "with what it calls, not the repaints it causes): " + "; ".join(
                    f"{label} {tick_profile[label].get(TICK_HANDLER, (0, 0))[0]:,.0f} per tick "
                    f"(over {tick_profile[label].get(TICK_HANDLER, (0, 0))[1]} ticks)"
                    for label in ("unfocused", "focus on Hora")) + ".")
        add("")
        add("All runs, in order: " + "; ".join(
            f"{n}: start-up " + " ".join(f"{v:.1f}" for v in startup[n])
            + " ms, idle " + " ".join(f"{v:.2f}" for v in idle[n]) + " ms/s, rss "
            + " ".join(str(v) for v in rss[n]) + " KiB" for n in self.commands) + ".")
        if profile:
            add("")
            add("Start-up profile (callgrind, offscreen platform, instructions from exec "
                "to the first frame shown and out):")
            add("")
            add("| | zumiras | controls floor | empty window |")
            add("|---|---|---|---|")
            totals = [profile[n]["costs"].get("PROGRAM TOTALS", 0) for n in profile]
            add("| whole run | " + " | ".join(f"{t / 1e6:.1f} M" for t in totals) + " |")
            window = []
            for n in profile:
                pattern = profile[n]["window_function"]
                window.append(next((c for f, c in profile[n]["costs"].items()
                                    if pattern and re.search(pattern, f)), 0))
            add("| building the window | " + " | ".join(
                f"{w / 1e6:.1f} M" if w else "-" for w in window) + " |")
            for label, pattern in PROFILE_ROWS:
                row = []
                for n in profile:
                    cost = next((c for f, c in profile[n]["costs"].items()
                                 if re.search(pattern, f)), 0)
                    row.append(f"{cost / 1e6:.2f} M" if cost else "-")
                add(f"| {label} | " + " | ".join(row) + " |")
        return "\n".join(lines) + "\n"


TICK_PROFILE_S = 3
TICK_HANDLER = "zumiras::MainWindow::on_timer1_tick()"


def per_call(annotated):
    """Inclusive instructions per call, and calls, by function.

    In callgrind_annotate --tree=caller, each function's block lists its callers
    ("<" lines, each with its count of calls) and then the function itself ("*"
    line, its inclusive cost).
    """
    found = {}
    calls = 0
    for line in annotated.splitlines():
        caller = re.match(r"\s*[\d,]+ \(\s*[\d.]+%\)\s+<.*\(([\d,]+)x\)", line)
        if caller:
            calls += int(caller.group(1).replace(",", ""))
            continue
        itself = re.match(
            r"\s*([\d,]+) \(\s*[\d.]+%\)\s+\*\s+(?:[^:\s]+:)?(.+?)(?: \[.*\])?$", line)
        if itself and calls:
            name = itself.group(2)
            found.setdefault(name, (int(itself.group(1).replace(",", "")) / calls, calls))
        if not line.strip() or itself:
            calls = 0
    return found


# Where start-up goes, inclusive instruction counts of the calls that differ.
PROFILE_ROWS = [
    ("QApplication constructor", r"QApplication::QApplication\("),
    ("font database (fontconfig)", r"QFontconfigDatabase::populateFontDatabase\(\)"),
    ("font engines loaded", r"QFontDatabasePrivate::loadEngine\("),
    ("font fallbacks", r"QFontconfigDatabase::fallbacksForFamily\("),
    ("icon files read", r"QIcon::addFile\("),
    ("style created", r"QStyleFactory::create\("),
    ("combo items added", r"QComboBox::insertItem\(int, QIcon"),
    ("popup width", r"QAbstractItemView::sizeHintForColumn\("),
    ("fonts set", r"QWidget::setFont\("),
    ("palettes set", r"QWidget::setPalette\("),
    ("show()", r"QWidget::setVisible\("),
    ("dynamic linking", r"_dl_relocate_object"),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--startup-rounds", type=int, default=10)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--long", type=float, default=60)
    parser.add_argument("--ticks", type=float, default=20)
    parser.add_argument("--no-profile", action="store_true")
    parser.add_argument("--out")

    def run(args):
        with harness.Session("x") as session:
            text = Bench(args, session).run()
        harness.write_results(text, args.out or os.path.join(args.build, "bench", "results.md"))

    harness.main(parser, run)


if __name__ == "__main__":
    sys.exit(main())
