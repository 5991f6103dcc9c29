"""What every benchmark method (methods.py) runs on: the programs, the
environment they run in, the session each runs in (an Xvfb of its own, or a
Wine session of its own), pinned to cores where asked, the one CPU sampler,
rounds in turn and side by side, the tick line, and the figures' summaries.
The benchmarks themselves are the rows of table.py; see docs/development.md.
"""

import os
import platform
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_SESSION = os.path.join(ROOT, "tests", "win32", "wine-session")
WINE_RUN = os.path.join(ROOT, "tests", "win32", "wine-run")
WAIT_FOR_WINDOW = os.path.join(ROOT, "tests", "wait-for-window")
TIMEOUT_S = 60  # for a server or window to show, a line to be said, Hora to take the focus

# The programs by name, as built by the linux preset (in BUILD_DIR) and by the
# Windows cross build (in WINDOWS_BUILD_DIR): each window takes the options of
# bench/probe.h, the Windows ones none.
LINUX_PROGRAMS = {
    "zumiras": "zumiras",
    "zumiras probe": "bench/bench_zumiras_probe",  # the same window, watched
    "faithful floor": "bench/bench_faithful_floor",
    "tick floor": "bench/bench_tick_floor",
    "controls floor": "bench/bench_controls_floor",
    "empty window": "bench/bench_empty_window",
    "line edit window": "bench/bench_line_edit_window",  # Qt's own, to paste into
    "zone check": "bench/bench_zone_check",  # the clock's tzset(), timed
}
WINDOWS_PROGRAMS = {
    "zumiras": "zumiras.exe",
    "faithful floor": "bench/bench_faithful_window.exe",
    "bare window": "bench/bench_tick_window.exe",
}
# The titles of the windows a method waits for or drives, by the programs' names.
TITLES = {"zumiras": "Zumiras", "faithful floor": "Zumiras", "bare window": "bench tick window",
          "line edit window": "line edit window"}
FOCUS_OPTIONS = {None: [], "selector": ["--focus-selector"], "Hora": ["--focus-hora"]}


def command(build, program, focus=None, *options):
    """The command line of a Linux program of the table, its focus first."""
    return [os.path.join(build, LINUX_PROGRAMS[program])] + FOCUS_OPTIONS[focus] + list(options)


def environment():
    """The one environment of every program measured: the program's users'
    locale where it is installed, TZ unset as on a desktop (so that the clock
    follows the system's zone), Qt on X11 at scale 1, and neither this
    shell's display nor its session bus: each session brings its own display,
    and none a bus, so accessibility stays off for the program and its floors
    alike."""
    env = dict(os.environ)
    for name in ("TZ", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    env.update(LC_ALL="es_UY.UTF-8" if "es_UY.utf8" in locales else "C.UTF-8",
               QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1")
    return env


# --- Measuring a process --------------------------------------------------

def cpu_s(pid):
    """CPU time so far of every thread of process `pid`, ended ones included, in
    seconds, from its kernel CPU clock (CPUCLOCK_SCHED): to the nanosecond,
    where /proc's utime and stime count scheduler ticks."""
    return time.clock_gettime((~pid << 3) | 2)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def ms_per_s(first, last, seconds):
    """ms of CPU a second of each kind between two samples, of the processes in both."""
    return {kind: sum(last[kind][p] - first[kind][p] for p in first[kind].keys() & last[kind])
            * 1000 / seconds for kind in first}


def ticks_per_s(line):
    """The tick line every benchmark window prints: "ticks N elapsed_ns E"."""
    words = line.split()
    if len(words) != 4 or words[0] != "ticks" or words[2] != "elapsed_ns":
        raise RuntimeError(f"not a tick line: {line!r}")
    return int(words[1]) / (int(words[3]) / 1e9)


class Program:
    """A program started in a session, and the process measured: its own, or,
    started through a wrapper, the one the wrapper names (pid). Its output is
    read as it comes, straight from the pipe: a buffered reader would keep
    lines where select() cannot see them."""

    def __init__(self, popen, pid=None):
        self.popen = popen
        self.pid = pid or popen.pid
        self.output = b""  # what it said and was not yet asked for

    def read(self, timeout):
        """More of its output; False once it has ended or after `timeout` s of silence."""
        ready, _, _ = select.select([self.popen.stdout], [], [], timeout)
        more = os.read(self.popen.stdout.fileno(), 65536) if ready else b""
        self.output += more
        return bool(more)

    def line(self, prefix):
        """The program's first line of output starting with `prefix`."""
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            lines = self.output.split(b"\n")
            for n, line in enumerate(lines[:-1]):
                if line.startswith(prefix.encode()):
                    self.output = b"\n".join(lines[:n] + lines[n + 1:])
                    return line.decode()
            left = deadline - time.monotonic()
            if left <= 0 or not self.read(left):
                raise RuntimeError(f"{self.popen.args[-1]} did not say {prefix!r} "
                                   f"within {TIMEOUT_S} s")

    def kill(self):
        self.popen.kill()
        self.popen.wait()

    def finish(self):
        """Ends its input and waits for its end (bench_launch then ends the
        program it started); yields the rest of its output."""
        self.popen.stdin.close()
        while self.read(TIMEOUT_S):
            pass
        self.popen.wait(timeout=TIMEOUT_S)
        return self.output.decode()


# --- Sessions ---------------------------------------------------------------

def taskset(cores):
    return ["taskset", "-c", ",".join(str(c) for c in cores)] if cores else []


class Session:
    """A display of its own for the programs measured: an Xvfb (kind "x"), or a
    Wine session (kind "wine": its own Xvfb, prefix and wineserver, in `home`,
    tests/win32/wine-session). With `cores`, every process of it is pinned to
    them (started under taskset, they inherit it), but its Xvfb to
    `server_cores` where given. Used as a context, it starts and stops with
    it."""

    def __init__(self, kind, cores=None, server_cores=None, home=None):
        self.kind = kind
        self.cores = cores
        self.server_cores = server_cores or cores
        self.work = tempfile.mkdtemp(prefix="zumiras-bench-")
        self.home = home or os.path.join(self.work, "wine")
        self.env = dict(environment(), XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
                        ZUMIRAS_WINE_HOME=self.home)
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)
        self.xvfb = None

    def __enter__(self):
        if self.kind == "wine":
            os.makedirs(self.home, exist_ok=True)
            subprocess.run(taskset(self.cores) + [WINE_SESSION, "start"], env=self.env, check=True)
            with open(os.path.join(self.home, "display")) as f:
                self.env["DISPLAY"] = ":" + f.read().strip()
        else:
            self.start_xvfb()
        return self

    def start_xvfb(self):
        display_file = os.path.join(self.work, "display")
        with open(display_file, "w") as out:
            self.xvfb = subprocess.Popen(
                taskset(self.server_cores) + ["Xvfb", "-displayfd", "1", "-screen", "0",
                                              "1280x800x24", "-nolisten", "tcp", "-noreset"],
                stdout=out, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + TIMEOUT_S
        while not open(display_file).read().strip():
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                raise RuntimeError(f"Xvfb did not start within {TIMEOUT_S} s")
            time.sleep(0.05)
        self.env["DISPLAY"] = ":" + open(display_file).read().strip()

    def __exit__(self, *_):
        if self.kind == "wine":
            subprocess.run([WINE_SESSION, "stop"], env=self.env, check=False)
        elif self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        subprocess.run(["rm", "-rf", "--", self.work], check=False)

    def start(self, command):
        """Starts `command` in the session, a Windows one through Wine."""
        wrapper = [WINE_RUN] if self.kind == "wine" else []
        popen = subprocess.Popen(taskset(self.cores) + wrapper + command, env=self.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        program = Program(popen)
        if self.kind == "wine":
            program.pid = None  # known once Wine has started it: see sample()
        return program

    def wine(self, *command):
        """Runs a Windows command in the session to its end."""
        subprocess.run(taskset(self.cores) + [WINE_RUN, *command], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=TIMEOUT_S)

    def wait_for_window(self, title):
        self.window_id(title)

    def window_id(self, title):
        """The window titled `title`, once it shows."""
        return subprocess.run([WAIT_FOR_WINDOW, str(TIMEOUT_S), f"^{title}$"], env=self.env,
                              check=True, capture_output=True, text=True).stdout.strip()

    def window_corner(self, window):
        """Where the window's top-left corner is on the screen: (x, y)."""
        shell = self.xdotool("getwindowgeometry", "--shell", window)
        found = dict(line.split("=", 1) for line in shell.split())
        return int(found["X"]), int(found["Y"])

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, check=True,
                              capture_output=True, text=True, timeout=TIMEOUT_S).stdout

    def sample(self, program):
        """CPU seconds so far by kind, each {pid: seconds}: the program's, its X
        server's and, in a Wine session, wineserver's and the prefix's other
        processes' (explorer, services, ...), which do much of a Windows
        program's window system calls and painting."""
        if program.pid is None:
            program.pid = wine_child(program.popen.pid)
        times = {"program": {program.pid: cpu_s(program.pid)}}
        if self.kind == "wine":
            times.update({"wineserver": {}, "other Wine processes": {}})
            for pid, name in prefix_processes(os.path.join(self.home, "prefix")).items():
                if pid == program.pid:
                    continue
                kind = "wineserver" if name.startswith("wineserver") else "other Wine processes"
                try:
                    times[kind][pid] = cpu_s(pid)
                except OSError:
                    pass  # ended meanwhile
            with open(os.path.join(self.home, "xvfb.pid")) as f:
                xvfb = int(f.read())
        else:
            xvfb = self.xvfb.pid
        times["Xvfb"] = {xvfb: cpu_s(xvfb)}
        return times


def wine_child(wrapper_pid):
    """The Wine process tests/win32/wine-run started: its one child."""
    with open(f"/proc/{wrapper_pid}/task/{wrapper_pid}/children") as f:
        children = f.read().split()
    if len(children) != 1:
        raise RuntimeError(f"wine-run has {len(children)} children, not one")
    return int(children[0])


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


# --- Rounds -----------------------------------------------------------------

def in_turn(names, rounds, measure, what="", label=str):
    """`measure(name)` of every name, `rounds` times, each round in a new order
    so that no program always follows the same one: {name: [results]}."""
    results = {name: [] for name in names}
    for r in range(rounds):
        for name in names[r % len(names):] + names[:r % len(names)]:
            print(f"round {r + 1}/{rounds}: {label(name)}{what}", flush=True)
            results[name].append(measure(name))
    return results


def two_places(per_place):
    """Two sets of `per_place` cores of their own, the machine's last ones, for
    a program and its floor side by side."""
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 2 * per_place:
        sys.exit(f"bench: side by side needs {2 * per_place} cores, {per_place} for each side")
    return [cores[-per_place:], cores[-2 * per_place:-per_place]]


def side_by_side_round(run, places):
    """A round side by side: `run(places)` puts the program on places[0] and
    its floor on places[1], then the two swap, since one core (a virtual
    machine's, say) can cost more than another for the same work, by 10 % and
    more. Yields both runs' (program, floor) results."""
    return [run(places), run(places[::-1])]


def round_ratio(runs, figure=lambda result: result):
    """A side-by-side round's ratio: the geometric mean of its two runs'."""
    return statistics.geometric_mean([figure(p) / figure(f) for p, f in runs])


# --- Figures ----------------------------------------------------------------

def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def machine(*software):
    """This machine, and the versions of `software` ("qt", "wine") measured on."""
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.split("\n")[1]
    found = [f"{os.cpu_count()} cores ({cpu}), memory {memory.split()[1]}",
             f"Linux {platform.release()}"]
    if "qt" in software:
        # One line per installed architecture of the package; they share a version.
        qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}\n", "qt6-base-dev"],
                            capture_output=True, text=True).stdout.partition("\n")[0]
        found.append(f"Qt {qt or 'unknown'}")
    if "wine" in software:
        wine = subprocess.run(["/usr/lib/wine/wine64", "--version"], capture_output=True,
                              text=True).stdout.strip()
        found.append(wine or "Wine")
    return ", ".join(found + ["Xvfb"])


def taken(*software):
    return f"Taken {time.strftime('%Y-%m-%d %H:%M')} on {machine(*software)}."


def write_results(text, out):
    """Prints the results and, with `out`, writes them there."""
    print()
    print(text)
    if out:
        with open(out, "w") as f:
            f.write(text)
        print(f"written to {out}")


def main(parser, run):
    """Parses the driver's arguments and runs it. Killed by a signal (a
    timeout, Ctrl-C's twin), it still ends its sessions: SystemExit runs the
    clean-ups that stop them."""
    signal.signal(signal.SIGTERM, lambda signum, _frame: sys.exit(128 + signum))
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    run(args)
