#!/usr/bin/env python3
"""Runs the programs side by side on the X server in DISPLAY and writes the table.

Usage: bench.py BUILD_DIR [--rounds N] [--startup-rounds N] [--idle S] [--long S]
                [--ticks S] [--no-profile]
Started by bench/run, which builds everything and provides the X server.
"""

import argparse
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_S = 2.0  # start-up is over: the first frames are painted, caches warm


def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Bench:
    def __init__(self, build, args):
        self.build = os.path.abspath(build)
        self.args = args
        self.bin = os.path.join(self.build, "bench")
        self.programs = {
            "zumiras": [os.path.join(self.build, "zumiras")],
            "tick floor": [os.path.join(self.bin, "bench_tick_floor")],
            "controls floor": [os.path.join(self.bin, "bench_controls_floor")],
            "empty window": [os.path.join(self.bin, "bench_empty_window")],
            # The same window with the keyboard focus on Hora, which the clock writes.
            FOCUSED: [os.path.join(self.bin, "bench_zumiras_probe"), "--focus-hora"],
        }
        self.env = dict(os.environ)
        self.env.pop("TZ", None)  # as on a desktop: the clock follows the system's zone
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["QT_SCALE_FACTOR"] = "1"
        self.env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="zumiras-bench-"))
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)
        locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
        self.env["LC_ALL"] = "es_UY.UTF-8" if "es_UY.utf8" in locales else "C.UTF-8"

    def launch(self, name, samples):
        command = [os.path.join(self.bin, "bench_launch")]
        for at in samples:
            command += ["--sample", str(at)]
        command += ["--"] + self.programs[name]
        out = subprocess.run(command, env=self.env, capture_output=True, text=True, check=True)
        result = {"samples": [], "focus": None}
        for line in out.stdout.splitlines():
            fields = line.split() or [""]
            if fields[0] == "focus":
                result["focus"] = fields[1]
            elif fields[0] == "map_ms":
                result["map_ms"] = float(fields[1])
            elif fields[0] == "sample":
                result["samples"].append(
                    {"at": float(fields[1]), "cpu_ns": int(fields[3]), "rss_kb": int(fields[5])}
                )
        return result

    def run(self):
        a = self.args
        names = list(self.programs)
        print("warming up (fontconfig and page caches)", flush=True)
        for name in names:
            self.launch(name, [0.5])

        startup = {n: [] for n in names}
        rss = {n: [] for n in names}
        idle = {n: [] for n in names}
        for r in range(a.rounds):
            # Each round in a new order, so no program always follows the same one.
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                print(f"round {r + 1}/{a.rounds}: {name}, {a.idle:g} s idle", flush=True)
                got = self.launch(name, [SETTLE_S, SETTLE_S + a.idle])
                if name == FOCUSED and got["focus"] != "Hora":
                    sys.exit(f"bench: {name}: the focus did not reach Hora")
                first, last = got["samples"]
                startup[name].append(got["map_ms"])
                rss[name].append(first["rss_kb"])
                idle[name].append((last["cpu_ns"] - first["cpu_ns"]) / 1e6 / a.idle)
        for r in range(a.startup_rounds):
            print(f"start-up round {r + 1}/{a.startup_rounds}", flush=True)
            for name in ("zumiras", "controls floor", "empty window"):
                startup[name].append(self.launch(name, [])["map_ms"])

        print(f"long run: zumiras, {a.long:g} s", flush=True)
        long_samples = [SETTLE_S] + [SETTLE_S + t for t in range(10, int(a.long) + 1, 10)]
        long_run = self.launch("zumiras", long_samples)["samples"]

        print(f"ticks: bench_zumiras_probe, {a.ticks:g} s", flush=True)
        probe = subprocess.run(
            [os.path.join(self.bin, "bench_zumiras_probe"), "--ticks", str(int(a.ticks))],
            env=self.env, capture_output=True, text=True, check=True).stdout
        ticks = {}
        for line in probe.splitlines():
            fields = line.split()
            if fields[0] == "ticks":
                ticks["per_s"] = int(fields[1]) / (int(fields[3]) / 1e9)
            else:
                ticks[fields[0]] = [int(v) / 1e6 for v in fields[1:]]

        zone_check = subprocess.run([os.path.join(self.bin, "bench_zone_check")], env=self.env,
                                    capture_output=True, text=True, check=True).stdout.split()
        tzset_ns = int(zone_check[1])

        profile = None if a.no_profile else self.profile()
        tick_profile = None if a.no_profile else self.tick_profile()
        return self.table(startup, rss, idle, long_run, ticks, profile,
                          tzset_ns, tick_profile)

    def profile(self):
        if not shutil.which("valgrind"):
            return None
        print("profile: callgrind on the offscreen platform", flush=True)
        env = dict(self.env, QT_QPA_PLATFORM="offscreen")
        runs = {
            "zumiras": ([os.path.join(self.bin, "bench_zumiras_probe")],
                        r"zumiras::ZumiWindow::ZumiWindow\(\)"),
            "controls floor": ([os.path.join(self.bin, "bench_controls_floor")],
                               r"build_controls\(QWidget&\)"),
            "empty window": ([os.path.join(self.bin, "bench_empty_window")], None),
        }
        found = {}
        with tempfile.TemporaryDirectory() as tmp:
            for name, (command, window_function) in runs.items():
                out = os.path.join(tmp, "callgrind.out")
                subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
                               + command + ["--quit-after-show"],
                               env=env, capture_output=True, check=True)
                annotated = subprocess.run(
                    ["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                    capture_output=True, text=True, check=True).stdout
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
        env = dict(self.env, QT_QPA_PLATFORM="offscreen")
        probe = [os.path.join(self.bin, "bench_zumiras_probe"), "--ticks", str(TICK_PROFILE_S)]
        runs = {"unfocused": probe, "focus on Hora": probe + ["--focus-hora"],
                "zone check": [os.path.join(self.bin, "bench_zone_check")]}
        found = {}
        with tempfile.TemporaryDirectory() as tmp:
            for label, command in runs.items():
                print(f"tick profile: callgrind, {label}", flush=True)
                out = os.path.join(tmp, "callgrind.out")
                subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
                               + command, env=env, capture_output=True, check=True)
                annotated = subprocess.run(
                    ["callgrind_annotate", "--inclusive=yes", "--tree=caller", "--threshold=100",
                     out], capture_output=True, text=True, check=True).stdout
                found[label] = per_call(annotated)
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

        add(f"Taken {time.strftime('%Y-%m-%d %H:%M')} on {machine()}.")
        add("")
        add(f"{a.rounds} rounds of the {len(self.programs)} programs in turn "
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
            + " ".join(str(v) for v in rss[n]) + " KiB" for n in self.programs) + ".")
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


FOCUSED = "zumiras, focus on Hora"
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


def machine():
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.split("\n")[1]
    # One line per installed architecture of the package; they share a version.
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}\n", "qt6-base-dev"],
                        capture_output=True, text=True).stdout.partition("\n")[0]
    return (f"{os.cpu_count()} cores ({cpu}), memory {memory.split()[1]}, "
            f"Linux {platform.release()}, Qt {qt or 'unknown'}, Xvfb")


def write_results(text, build, out=None):
    """Prints the results and writes them to `out`, by default the build's
    bench/results.md."""
    out = out or os.path.join(build, "bench", "results.md")
    with open(out, "w") as f:
        f.write(text)
    print()
    print(text)
    print(f"written to {out}")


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
    args = parser.parse_args()
    write_results(Bench(args.build, args).run(), args.build, args.out)


if __name__ == "__main__":
    sys.exit(main())
