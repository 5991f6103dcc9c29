"""What the benchmark measures: each measure is one figure taken from the
results of one method (methods.py), and the targets a row can hold it to.
Measures of one method share its runs: the idle CPU, start-up and resident
memory of a launch come from the same launches."""

from dataclasses import dataclass
from typing import Callable

import harness
import methods
from harness import median, percentile


@dataclass(frozen=True)
class Measure:
    label: str  # what the report's line says, with its unit
    method: methods.Method
    figure: Callable  # a subject's result -> the figure; a pair's: (program, floor, ratios)
    digits: int = 2

    def format(self, value):
        return f"{value:,.{self.digits}f}"


@dataclass(frozen=True)
class Target:
    """What a row's figures must meet: `holds(program, floor, ratio)`."""
    text: str
    holds: Callable


def ratio_at_most(limit):
    return Target(f"<= {limit:g}x", lambda program, floor, ratio: ratio <= limit)


def at_most(limit, unit):
    return Target(f"<= {limit:g} {unit}", lambda program, floor, ratio: program <= limit)


# --- In turn ----------------------------------------------------------------

LAUNCHED = methods.Launched()


def launched(key):
    return lambda runs: median([run[key] for run in runs if key in run])


IDLE_CPU = Measure("idle CPU, ms per s", LAUNCHED, launched("cpu_ms_per_s"))
STARTUP = Measure("start-up to window mapped, ms", LAUNCHED, launched("map_ms"), 1)
RESIDENT = Measure("resident memory after start-up, MiB", LAUNCHED,
                   lambda runs: launched("rss_kb")(runs) / 1024, 1)

LONG_RUN = methods.LongRun()
GROWTH = Measure("resident memory growth over the long run, KiB", LONG_RUN,
                 lambda samples: samples[-1]["rss_kb"] - samples[0]["rss_kb"], 0)

WATCHED = methods.WatchedTicks()
TICKS = Measure("ticks delivered per second", WATCHED, lambda ticks: ticks["per_s"], 0)
HORA_WRITTEN = Measure("Hora takes the new second, ms after it (median)", WATCHED,
                       lambda ticks: median(ticks.get("written_ns", [])))
HORA_PAINTED = Measure("Hora painted with the new second, ms after it (median)", WATCHED,
                       lambda ticks: median(ticks.get("painted_ns", [])))
HORA_PAINTED_90 = Measure("Hora painted with the new second, ms after it (90th percentile)",
                          WATCHED, lambda ticks: percentile(ticks.get("painted_ns", []), 0.9))

ZONE_CHECK = Measure("following the system's time zone: one tzset(), ns", methods.ZoneCheck(),
                     lambda ns: ns, 0)

STARTUP_PROFILE = methods.StartupProfile()
STARTUP_INSTRUCTIONS = Measure("start-up, exec to the first frame, M instructions",
                               STARTUP_PROFILE,
                               lambda costs: costs.get("PROGRAM TOTALS", 0) / 1e6, 1)

CALLS = methods.CallsProfiled()


def instructions_per_call(function):
    return lambda calls: calls.get(function, (0, 0))[0]


def calls_of(function):
    return lambda calls: calls.get(function, (0, 0))[1]


ON_TICK = "zumiras::MainWindow::on_timer1_tick()"
TICK_HANDLER = Measure("the tick handler, instructions per tick", CALLS,
                       instructions_per_call(ON_TICK), 0)
# How many ticks valgrind let through in the run's few seconds, which the
# average is taken over.
TICK_HANDLER_CALLS = Measure("the tick handler, ticks counted", CALLS, calls_of(ON_TICK), 0)
TZSET_INSTRUCTIONS = Measure("following the system's time zone: one tzset(), instructions",
                             CALLS, instructions_per_call("tzset"), 0)

# --- Instructions per tick ---------------------------------------------------

INSTRUCTIONS_PER_TICK = Measure("instructions per idle tick", methods.InstructionsPerTick(),
                                lambda counted: counted[0] / counted[1], 0)

# --- Side by side ------------------------------------------------------------


def side_by_side(rounds):
    return median(rounds["program"]), median(rounds["floor"]), rounds["ratios"]


SIDE_BY_SIDE_CPU = Measure("CPU side by side, ms per s", methods.SideBySideCpu(), side_by_side)
SIDE_BY_SIDE_TICKS = Measure("ticks delivered per second, side by side",
                             methods.SideBySideTicks(), side_by_side, 0)

# --- Resident memory after pastes --------------------------------------------

PASTES = methods.Pastes()


def resident_after(point):
    return Measure(f"resident memory after {point}, MiB", PASTES,
                   lambda resident: resident[point] / 1024, 1)


RESIDENT_AFTER = {point: resident_after(point) for point in
                  ["start-up"] + [methods.pastes(n) for n in methods.PASTES_READ_AFTER]
                  + ["a pick"]}


def growth_between(first, last):
    first, last = methods.pastes(first), methods.pastes(last)
    return Measure(f"resident memory growth from {first} to {last}, MiB", PASTES,
                   lambda resident: (resident[last] - resident[first]) / 1024, 1)


# From the first paste on, and once the field has held a pasted line and the
# one it would undo to, when no more should come.
PASTE_GROWTH = growth_between(methods.PASTES_READ_AFTER[0], methods.PASTES_READ_AFTER[-1])
SETTLED_PASTE_GROWTH = growth_between(methods.PASTES_READ_AFTER[1], methods.PASTES_READ_AFTER[-1])

# --- The Windows program under Wine ------------------------------------------

WINE_IN_TURN = methods.WineInTurn()


def wine_cpu(kind):
    label = "the program's own process" if kind == "program" else kind
    return Measure(f"CPU under Wine, in turn, ms per s: {label}", WINE_IN_TURN,
                   lambda runs: median([run[kind] for run in runs if kind in run]))


WINE_CPU = {kind: wine_cpu(kind) for kind in methods.WINE_KINDS}
WINE_TICKS = Measure("ticks delivered per second under Wine", WINE_IN_TURN,
                     lambda runs: median([run["ticks per s"] for run in runs
                                          if "ticks per s" in run]), 0)

WINE_SIDE_BY_SIDE = methods.WineSideBySide()


def wine_pair(figure):
    """(program, floor, round ratios) of the side-by-side rounds, by `figure` of a run."""
    def taken(rounds):
        ours = [figure(p) for runs in rounds for p, _ in runs]
        theirs = [figure(f) for runs in rounds for _, f in runs]
        return median(ours), median(theirs), [harness.round_ratio(runs, figure)
                                              for runs in rounds]
    return taken


WINE_SIDE_BY_SIDE_CPU = Measure("CPU under Wine side by side, ms per s: the program's process",
                                WINE_SIDE_BY_SIDE, wine_pair(lambda result: result["program"]))
WINE_SIDE_BY_SIDE_SESSION = Measure(
    "CPU under Wine side by side, ms per s: the whole session (with wineserver, Xvfb)",
    WINE_SIDE_BY_SIDE, wine_pair(lambda result: sum(result.values())))
