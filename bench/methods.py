"""How the benchmark runs its programs: each method runs every program (or
every pair of a program and its floor) its rows name, in the sessions it needs,
and yields one result per program or pair, from which its measures take their
figures (measures.py). A method belongs to one suite, the set bench/run runs
for one of its options.

A subject is (program, focus): a name of harness.LINUX_PROGRAMS or
WINDOWS_PROGRAMS, and where the keyboard focus goes first (None, "selector",
"Hora"); a paired method's subject is (program's subject, floor's subject).
"""

import contextlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import harness

SETTLE_S = 2.0  # start-up is over: the first frames are painted, caches warm
CALLGRIND_SETTLE_S = 8.0  # under valgrind, start-up takes seconds
SIDE_BY_SIDE_WARM_UP_S = 5.0
SIDE_BY_SIDE_TICKS_S = 10
TICK_PROFILE_S = 3
PASTES_READ_AFTER = (1, 10, 50)

IN_TURN = "in turn"
INSTRUCTIONS = "instructions"
SIDE_BY_SIDE = "side by side"
MEMORY = "memory"
WINDOWS = "windows"
WINDOWS_SIDE_BY_SIDE = "windows side by side"


class Method:
    """What it measures, as the report says it above the table (its docstring)."""

    suite = IN_TURN
    paired = False  # its subjects are pairs, run at the same time

    def describe(self, args):
        """How long and how often it ran, as the report says it."""
        raise NotImplementedError

    def run(self, args, subjects):
        """{subject: result} of every subject."""
        return {subject: self.run_one(args, subject) for subject in subjects}

    def run_one(self, args, subject):
        raise NotImplementedError

    def notes(self, args, results):
        """Lines the report adds below the table."""
        return []


def linux_command(args, subject, *options):
    program, focus = subject
    return harness.command(args.linux_build, program, focus, *options)


# --- In turn, on one X server ---------------------------------------------

class Launched(Method):
    """Each program through bench_launch, in turn: ms to its window mapped,
    resident KiB once settled, CPU ms a second while idle; then more start-ups
    alone."""

    def describe(self, args):
        return (f"{args.rounds} rounds in turn ({args.idle:g} s idle each, after {SETTLE_S:g} s), "
                f"{args.startup_rounds} more start-up rounds; medians")

    def run(self, args, subjects):
        with harness.Session("x") as session:
            print("warming up (fontconfig and page caches)", flush=True)
            for subject in subjects:
                launch(args, session, subject, [0.5])
            rounds = harness.in_turn(list(subjects), args.rounds,
                                     lambda subject: idle_round(args, session, subject),
                                     f", {args.idle:g} s idle", name)
            for r in range(args.startup_rounds):
                print(f"start-up round {r + 1}/{args.startup_rounds}", flush=True)
                for subject in subjects:
                    rounds[subject].append({"map_ms": launch(args, session, subject, [])["map_ms"]})
        return rounds

    def notes(self, args, results):
        def values(runs, key, fmt):
            return " ".join(format(run[key], fmt) for run in runs if key in run)
        return ["All launches, in order: " + "; ".join(
            f"{name(subject)}: start-up {values(runs, 'map_ms', '.1f')} ms, idle "
            f"{values(runs, 'cpu_ms_per_s', '.2f')} ms/s, rss {values(runs, 'rss_kb', 'd')} KiB"
            for subject, runs in results.items()) + "."]


def launch(args, session, subject, samples):
    """Starts `subject` through bench_launch: ms to its window mapped, then at each of
    `samples` seconds after that its CPU ms so far and resident KiB."""
    program = session.start([os.path.join(args.linux_build, "bench", "bench_launch")]
                            + linux_command(args, subject))
    try:
        words = program.line("map_ms ").split()
        program.pid = int(words[3])
        mapped = time.monotonic()
        result = {"map_ms": float(words[1]), "samples": []}
        if subject[1] and samples and program.line("focus ").split()[1] != subject[1]:
            sys.exit(f"bench: {name(subject)}: the focus did not reach {subject[1]}")
        for at in samples:
            time.sleep(max(0.0, mapped + at - time.monotonic()))
            result["samples"].append({"at": at, "rss_kb": harness.rss_kb(program.pid),
                                      "cpu_ms": harness.cpu_s(program.pid) * 1000,
                                      "taken": time.monotonic()})
    finally:
        program.finish()
    return result


def idle_round(args, session, subject):
    got = launch(args, session, subject, [SETTLE_S, SETTLE_S + args.idle])
    first, last = got["samples"]
    return {"map_ms": got["map_ms"], "rss_kb": first["rss_kb"],
            "cpu_ms_per_s": (last["cpu_ms"] - first["cpu_ms"]) / (last["taken"] - first["taken"])}


class LongRun(Method):
    """Resident KiB of one launch every 10 s, for memory growth."""

    def describe(self, args):
        return f"one launch, resident memory at {SETTLE_S:g} s and every 10 s to {args.long:g} s"

    def run_one(self, args, subject):
        print(f"long run: {name(subject)}, {args.long:g} s", flush=True)
        at = [SETTLE_S] + [SETTLE_S + t for t in range(10, int(args.long) + 1, 10)]
        with harness.Session("x") as session:
            return launch(args, session, subject, at)["samples"]

    def notes(self, args, results):
        return [f"Long run of {name(subject)}: resident memory at " + ", ".join(
            f"{s['at']:g} s {s['rss_kb']}" for s in samples) + " KiB."
            for subject, samples in results.items()]


class WatchedTicks(Method):
    """bench_zumiras_probe --ticks: ticks a second, and how late after each
    second Hora is written and painted, in ms."""

    def describe(self, args):
        return f"one run of {args.ticks:g} s"

    def run_one(self, args, subject):
        print(f"ticks: {name(subject)}, {args.ticks:g} s", flush=True)
        with harness.Session("x") as session:
            probe = session.start(linux_command(args, subject, "--ticks", str(int(args.ticks))))
            ticks = {"per_s": harness.ticks_per_s(probe.line("ticks "))}
            for line in probe.finish().splitlines():
                fields = line.split()
                ticks[fields[0]] = [int(v) / 1e6 for v in fields[1:]]
        return ticks


class ZoneCheck(Method):
    """bench_zone_check: ns a tzset() takes, TZ unset."""

    def describe(self, args):
        return "the mean of 100,000 calls"

    def run_one(self, args, subject):
        out = subprocess.run(linux_command(args, subject), env=harness.environment(),
                             capture_output=True, text=True, check=True).stdout.split()
        return int(out[1])


# --- Instructions under callgrind ------------------------------------------

def callgrind_annotated(args, command, *options):
    """callgrind_annotate's inclusive lines of one whole run of `command` offscreen."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
                       env=dict(harness.environment(), QT_QPA_PLATFORM="offscreen"),
                       capture_output=True, check=True)
        return subprocess.run(["callgrind_annotate", "--inclusive=yes", *options,
                               "--threshold=100", out],
                              capture_output=True, text=True, check=True).stdout


def valgrind_missing():
    if shutil.which("valgrind"):
        return False
    print("bench: no valgrind, instruction counts left out (scripts/setup bench)", flush=True)
    return True


class StartupProfile(Method):
    """Start-up in instructions (callgrind, offscreen platform, exec to the first
    frame shown and out), inclusive by function."""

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
    WINDOW_FUNCTIONS = {"zumiras probe": r"zumiras::ZumiWindow::ZumiWindow\(zumiras::Desktop const&\)",
                        "controls floor": r"build_controls\(QWidget&\)"}

    def describe(self, args):
        return "callgrind, offscreen platform, exec to the first frame shown and out"

    def run(self, args, subjects):
        if args.no_profile or valgrind_missing():
            return {}
        return super().run(args, subjects)

    def run_one(self, args, subject):
        print(f"profile: callgrind, start-up of {name(subject)}", flush=True)
        costs = {}
        for line in callgrind_annotated(args, linux_command(args, subject,
                                                            "--quit-after-show")).splitlines():
            m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(\S.*?)(?: \[.*\])?$", line)
            if m:
                costs.setdefault(m.group(2), int(m.group(1).replace(",", "")))
        return costs

    def notes(self, args, results):
        if not results:
            return []
        subjects = list(results)

        def cost(subject, pattern):
            return next((c for f, c in results[subject].items()
                         if pattern and re.search(pattern, f)), 0)

        lines = ["Where start-up goes (callgrind, offscreen platform, inclusive instructions):",
                 "", "| | " + " | ".join(name(s) for s in subjects) + " |",
                 "|---" * (len(subjects) + 1) + "|",
                 "| building the window | " + " | ".join(
                     f"{cost(s, self.WINDOW_FUNCTIONS.get(s[0])) / 1e6:.1f} M"
                     if cost(s, self.WINDOW_FUNCTIONS.get(s[0])) else "-" for s in subjects) + " |"]
        for label, pattern in self.PROFILE_ROWS:
            lines.append(f"| {label} | " + " | ".join(
                f"{cost(s, pattern) / 1e6:.2f} M" if cost(s, pattern) else "-"
                for s in subjects) + " |")
        return lines


class CallsProfiled(Method):
    """Inclusive instructions per call, and calls, by function, over a whole
    run under callgrind (offscreen platform), a window's over its ticks."""

    def describe(self, args):
        return f"callgrind, offscreen platform, every call over a run of {TICK_PROFILE_S} s"

    def run(self, args, subjects):
        if args.no_profile or valgrind_missing():
            return {}
        return super().run(args, subjects)

    def run_one(self, args, subject):
        print(f"tick profile: callgrind, {name(subject)}", flush=True)
        ticks = () if subject[0] == "zone check" else ("--ticks", str(TICK_PROFILE_S))
        return per_call(callgrind_annotated(args, linux_command(args, subject, *ticks),
                                            "--tree=caller"))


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
            found.setdefault(itself.group(2),
                             (int(itself.group(1).replace(",", "")) / calls, calls))
        if not line.strip() or itself:
            calls = 0
    return found


class InstructionsPerTick(Method):
    """What a window costs on each idle tick of its timer, counted by callgrind
    over the whole process (every thread) once the window has settled, divided
    by the ticks Qt delivered meanwhile (the calls of
    QTimerInfoList::activateTimers). A count, not a time: it repeats within a
    fraction of a percent whatever else the machine does."""

    suite = INSTRUCTIONS

    def describe(self, args):
        return (f"callgrind over {args.seconds:g} s of idle ticks after {CALLGRIND_SETTLE_S:g} s, "
                "every program on one X server of its own")

    def run(self, args, subjects):
        if valgrind_missing():
            sys.exit(1)
        with harness.Session("x") as session:
            return {subject: self.count_ticks(args, session, subject) for subject in subjects}

    def count_ticks(self, args, session, subject):
        with tempfile.TemporaryDirectory(prefix="zumiras-callgrind-") as out:
            total, ticks = callgrind_count(callgrind_dump(session, linux_command(args, subject),
                                                          args.seconds, out))
        print(f"{name(subject)}: {total} instructions over {ticks} ticks: "
              f"{total / ticks:.0f} a tick", flush=True)
        return total, ticks


def callgrind_count(path):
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


def callgrind_dump(session, command, seconds, out):
    """The largest dump in `out` of `command`, counted over `seconds` once settled."""
    dump = os.path.join(out, "callgrind.out")
    valgrind = session.start(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                              "--separate-threads=no", f"--callgrind-out-file={dump}"] + command)
    try:
        time.sleep(CALLGRIND_SETTLE_S)
        subprocess.run(["callgrind_control", "-i", "on", str(valgrind.pid)],
                       check=True, capture_output=True)
        time.sleep(seconds)
        subprocess.run(["callgrind_control", "-d", str(valgrind.pid)], check=True,
                       capture_output=True)
    finally:
        valgrind.kill()
    dumps = [os.path.join(out, n) for n in os.listdir(out) if n.startswith("callgrind.out.")]
    if not dumps:
        sys.exit(f"bench: no callgrind dump of {command[0]}")
    return max(dumps, key=os.path.getsize)


# --- Side by side, each on an X server and cores of its own ----------------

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


class SideBySideCpu(Method):
    """The program and its floor at the same time, each with an Xvfb of its own
    (one X server has one keyboard focus), each process and each X server
    pinned to a core of its own, so that whatever else the machine does falls
    on both alike. A run reads the CPU time each has used after a warm-up; a
    round is two runs, the second with the two swapped, and its ratio the
    geometric mean of its two runs'."""

    suite = SIDE_BY_SIDE
    paired = True

    def describe(self, args):
        return (f"{args.rounds} rounds of two runs of {args.seconds:g} s after "
                f"{SIDE_BY_SIDE_WARM_UP_S:g} s, side by side; medians, the ratio's the median "
                "of the rounds'")

    def run_one(self, args, pair):
        places = harness.two_places(2)
        commands = [linux_command(args, subject) for subject in pair]
        ours, theirs, ratios = [], [], []
        for r in range(args.rounds):
            runs = harness.side_by_side_round(
                lambda order: cpu_run(commands, order, args.seconds), places)
            ours.append(statistics.mean(program_ms for program_ms, _ in runs))
            theirs.append(statistics.mean(floor_ms for _, floor_ms in runs))
            ratios.append(harness.round_ratio(runs))
            print(f"{name(pair[0])}, round {r + 1}/{args.rounds}: program {ours[-1]:.2f} ms/s, "
                  f"{name(pair[1])} {theirs[-1]:.2f} ms/s, {ratios[-1]:.3f}x (the two runs "
                  + ", ".join(f"{p / f:.3f}x" for p, f in runs) + ")", flush=True)
        return {"program": ours, "floor": theirs, "ratios": ratios}


def cpu_run(commands, places, seconds):
    """ms of CPU a second of each command, measured at the same time."""
    with side_by_side(commands, places) as programs:
        for program in programs:
            program.line("focus ")
        time.sleep(SIDE_BY_SIDE_WARM_UP_S)
        first = [harness.cpu_s(p.pid) for p in programs]
        started = time.monotonic()
        time.sleep(seconds)
        last = [harness.cpu_s(p.pid) for p in programs]
        elapsed = time.monotonic() - started
    return [(b - a) * 1000 / elapsed for a, b in zip(first, last)]


class SideBySideTicks(Method):
    """Ticks a second of the program and its floor, side by side."""

    suite = SIDE_BY_SIDE
    paired = True

    def describe(self, args):
        return f"one run of {SIDE_BY_SIDE_TICKS_S} s, side by side"

    def run_one(self, args, pair):
        commands = [linux_command(args, subject, "--ticks", str(SIDE_BY_SIDE_TICKS_S))
                    for subject in pair]
        with side_by_side(commands, harness.two_places(2)) as programs:
            program, floor = [harness.ticks_per_s(p.line("ticks ")) for p in programs]
        return {"program": [program], "floor": [floor], "ratios": [program / floor]}


# --- Resident memory after pastes ------------------------------------------

class Pastes(Method):
    """The window in an Xvfb of its own; --paste-kib of text on the clipboard (xclip);
    a click into the field, then, again and again, everything in it selected
    and the clipboard pasted over it (Ctrl+A, Ctrl+V); resident memory read
    after 1, 10 and 50 pastes and after a pick of the first entry in the
    selector (the line edit window: Return, which writes the same text), each
    once it has been still for a second."""

    suite = MEMORY
    STILL_S = 1.0
    # Where each window is clicked, from its top-left corner: the middle of RX
    # (1680, 480, 3255, 285 twips) and the selector's edit field.
    FIELD = (220, 41)
    SELECTOR = (40, 18)

    def describe(self, args):
        return f"{args.paste_kib} KiB a paste, one run each"

    def run_one(self, args, subject):
        with harness.Session("x") as session, tempfile.TemporaryDirectory() as tmp:
            text = os.path.join(tmp, "paste.txt")
            with open(text, "w") as f:
                f.write("x" * (args.paste_kib * 1024))
            clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-verbose",
                                          "-i", text], env=session.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            served = harness.Program(clipboard)
            program = session.start(linux_command(args, subject))
            try:
                return self.drive(session, subject, program, served)
            finally:
                program.kill()
                served.kill()

    def drive(self, session, subject, program, served):
        window = session.window_id(harness.TITLES[subject[0]])
        left, top = session.window_corner(window)
        session.xdotool("mousemove", str(left + self.FIELD[0]), str(top + self.FIELD[1]),
                        "click", "1")
        resident = {"start-up": still_rss(program.pid, self.STILL_S)}
        pasted = 0
        for count in PASTES_READ_AFTER:
            while pasted < count:
                session.xdotool("key", "ctrl+a", "ctrl+v")
                pasted += 1
                wait_for_clipboard_read(subject, served, pasted)
            resident[pastes(count)] = still_rss(program.pid, self.STILL_S)
            print(f"{name(subject)}: {resident[pastes(count)] / 1024:.1f} MiB after "
                  f"{pastes(count)}", flush=True)
        if subject[0] == "zumiras":
            session.xdotool("mousemove", str(left + self.SELECTOR[0]),
                            str(top + self.SELECTOR[1]), "click", "1", "key", "Down")
        else:
            session.xdotool("key", "Return")
        resident["a pick"] = still_rss(program.pid, self.STILL_S)
        return resident


def wait_for_clipboard_read(subject, served, pasted):
    """Until xclip has served the `pasted`th request: the paste has its text."""
    try:
        served.line(f"  Waiting for selection request number {pasted + 1}")
    except RuntimeError:
        raise RuntimeError(f"{name(subject)}: paste {pasted} did not read the clipboard within "
                           f"{harness.TIMEOUT_S} s: the keyboard focus is not in the field")


def pastes(count):
    return f"{count} paste" + ("s" if count > 1 else "")


def still_rss(pid, still_s):
    """Resident KiB of `pid` once it has not changed for `still_s` s."""
    deadline = time.monotonic() + harness.TIMEOUT_S
    last, since = harness.rss_kb(pid), time.monotonic()
    while time.monotonic() - since < still_s:
        if time.monotonic() > deadline:
            raise RuntimeError(f"resident memory of {pid} not still for {still_s:g} s "
                               f"within {harness.TIMEOUT_S} s")
        time.sleep(0.05)
        now = harness.rss_kb(pid)
        if now != last:
            last, since = now, time.monotonic()
    return last


# --- The Windows program under Wine ----------------------------------------

WINE_KINDS = ("program", "wineserver", "other Wine processes", "Xvfb")


class Wine:
    """Runs the Windows programs in Wine sessions: each started through Wine,
    ready once its window shows with the focus where asked
    (bench_focus_hora.exe), ended as its close box ends it."""

    def __init__(self, args):
        self.args = args
        self.focus_hora = os.path.join(args.windows_build, "bench", "bench_focus_hora.exe")

    def exe(self, program):
        return os.path.join(self.args.windows_build, harness.WINDOWS_PROGRAMS[program])

    def start(self, session, subject):
        return session.start([self.exe(subject[0])])

    def ready(self, session, subject):
        session.wait_for_window(harness.TITLES[subject[0]])
        if subject[1]:
            session.wine(self.focus_hora)

    def end(self, session, subject, started):
        """Closes the program's window as the close box does; yields its output."""
        session.wine("taskkill", "/im", os.path.basename(self.exe(subject[0])))
        return started.finish()

    def measure(self, session, subject, idle):
        """One run: CPU ms per s of each kind over `idle` s, and ticks per s."""
        started = self.start(session, subject)
        try:
            self.ready(session, subject)
            time.sleep(SETTLE_S)
            first = session.sample(started)
            time.sleep(idle)
            last = session.sample(started)
            if started.popen.poll() is not None:
                raise RuntimeError(f"{name(subject)} ended during the measurement")
        finally:
            out = self.end(session, subject, started)
        result = harness.ms_per_s(first, last, idle)
        if out.startswith("ticks "):
            result["ticks per s"] = harness.ticks_per_s(out.splitlines()[0])
        return result

    def pair(self, sessions, pair, idle):
        """pair[0] in sessions[0], pair[1] in sessions[1]: ms/s of each kind for both."""
        started = [self.start(s, subject) for s, subject in zip(sessions, pair)]
        try:
            for session, subject in zip(sessions, pair):
                self.ready(session, subject)
            time.sleep(SETTLE_S)
            first = [s.sample(p) for s, p in zip(sessions, started)]
            time.sleep(idle)
            last = [s.sample(p) for s, p in zip(sessions, started)]
        finally:
            for session, subject, process in zip(sessions, pair, started):
                self.end(session, subject, process)
        return [harness.ms_per_s(a, b, idle) for a, b in zip(first, last)]


class WineInTurn(Method):
    """CPU ms a second of each kind (the program's own Wine process,
    wineserver, the prefix's other Wine processes, its Xvfb) while idle, in
    turn in one Wine session of its own (build/windows/bench/wine)."""

    suite = WINDOWS

    def describe(self, args):
        return (f"{args.rounds} rounds in turn in one Wine session ({args.idle:g} s idle each, "
                f"after {SETTLE_S:g} s); medians")

    def run(self, args, subjects):
        wine = Wine(args)
        home = os.path.join(args.windows_build, "bench", "wine")
        with harness.Session("wine", home=home) as session:
            print("warming up (the prefix's services, page caches)", flush=True)
            for subject in subjects:
                wine.measure(session, subject, 0.5)
            return harness.in_turn(list(subjects), args.rounds,
                                   lambda subject: wine.measure(session, subject, args.idle),
                                   f", {args.idle:g} s idle", name)

    def notes(self, args, results):
        return ["All runs, in order: " + "; ".join(
            f"{name(subject)}: " + " ".join(f"{r['program']:.2f}" for r in runs) + " ms/s"
            for subject, runs in results.items()) + " (the program's own process)."]


class WineSideBySide(Method):
    """The program and its floor at the same time, each in a Wine session of
    its own (wine-a, wine-b: its own Xvfb, prefix and wineserver), every
    process of a session pinned to two cores of its own; a round two runs with
    the sessions swapped, its ratio the geometric mean of the two."""

    suite = WINDOWS_SIDE_BY_SIDE
    paired = True

    def describe(self, args):
        return (f"{args.rounds} rounds of two runs side by side ({args.idle:g} s each, after "
                f"{SETTLE_S:g} s), each in a Wine session of its own on two cores of its own")

    def run(self, args, pairs):
        wine = Wine(args)
        homes = [os.path.join(args.windows_build, "bench", f"wine-{side}") for side in "ab"]
        sessions = [harness.Session("wine", place, home=home)
                    for home, place in zip(homes, harness.two_places(2))]
        results = {}
        with sessions[0], sessions[1]:
            print("warming up", flush=True)
            wine.pair(sessions, next(iter(pairs)), 0.5)
            for pair in pairs:
                results[pair] = []
                for r in range(args.rounds):
                    runs = harness.side_by_side_round(
                        lambda order: wine.pair(order, pair, args.idle), sessions)
                    results[pair].append(runs)
                    print(f"{name(pair[0])}, round {r + 1}/{args.rounds}: " + ", ".join(
                        f"{p['program'] / f['program']:.3f}x" for p, f in runs), flush=True)
        return results


def name(subject):
    program, focus = subject
    return program + (f", focus in {focus}" if focus else "")
