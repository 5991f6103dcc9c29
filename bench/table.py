"""Every benchmark, one row each: the program, the floor it is held against
(or None), where the keyboard focus goes first (None, "selector", "Hora"; a
floor without controls takes none), the measure (measures.py) and the target
(or None). bench/run runs the rows of one suite, the suite of their measure's
method, and reports them as one table (runner.py)."""

from dataclasses import dataclass
from typing import Optional

import measures as m
from measures import at_most, ratio_at_most


@dataclass(frozen=True)
class Row:
    program: str
    floor: Optional[str]
    focus: Optional[str]
    measure: m.Measure
    target: Optional[m.Target] = None


ROWS = [
    # In turn on one X server (bench/run): against the plain floors.
    Row("zumiras", "tick floor", None, m.IDLE_CPU, ratio_at_most(1.2)),
    Row("zumiras probe", "tick floor", "Hora", m.IDLE_CPU, ratio_at_most(1.2)),
    Row("controls floor", "empty window", None, m.IDLE_CPU),
    Row("zumiras", "controls floor", None, m.STARTUP, ratio_at_most(1.15)),
    Row("zumiras", "empty window", None, m.STARTUP),
    Row("tick floor", "empty window", None, m.STARTUP),
    Row("zumiras", "controls floor", None, m.RESIDENT, ratio_at_most(1.05)),
    Row("tick floor", "empty window", None, m.RESIDENT),
    Row("zumiras", None, None, m.GROWTH, at_most(0, "KiB")),
    Row("zumiras probe", None, None, m.TICKS),
    Row("zumiras probe", None, None, m.HORA_WRITTEN),
    Row("zumiras probe", None, None, m.HORA_PAINTED, at_most(5, "ms")),
    Row("zumiras probe", None, None, m.HORA_PAINTED_90),
    Row("zone check", None, None, m.ZONE_CHECK),
    Row("zone check", None, None, m.TZSET_INSTRUCTIONS),
    *[Row("zumiras probe", None, focus, measure) for focus in (None, "Hora")
      for measure in (m.TICK_HANDLER, m.TICK_HANDLER_CALLS)],
    Row("zumiras probe", "controls floor", None, m.STARTUP_INSTRUCTIONS, ratio_at_most(1.15)),
    Row("zumiras probe", "empty window", None, m.STARTUP_INSTRUCTIONS),

    # Instructions per idle tick under callgrind (bench/run --instructions):
    # against the faithful floor in each focus state, and the bare tick floor.
    *[Row(program, floor, focus, m.INSTRUCTIONS_PER_TICK,
          ratio_at_most(1.05) if floor == "faithful floor" else None)
      for program, focus in [("zumiras", None), ("zumiras probe", "selector"),
                             ("zumiras probe", "Hora")]
      for floor in ("faithful floor", "tick floor")],

    # CPU side by side, each on an X server and cores of its own
    # (bench/run --side-by-side).
    *[Row("zumiras probe", "faithful floor", focus, measure, target)
      for focus in ("selector", "Hora")
      for measure, target in [(m.SIDE_BY_SIDE_CPU, ratio_at_most(1.05)),
                              (m.SIDE_BY_SIDE_TICKS, None)]],

    # Resident memory after pastes into RX, beside Qt's own line edit
    # (bench/run --memory; and with bench/run).
    *[Row("zumiras", "line edit window", None, measure)
      for measure in m.RESIDENT_AFTER.values()],
    Row("zumiras", "line edit window", None, m.PASTE_GROWTH),
    Row("zumiras", "line edit window", None, m.SETTLED_PASTE_GROWTH, at_most(1, "MiB")),

    # The Windows program under Wine, in turn (bench/run --windows): its own
    # process against its faithful floor and a bare window, and what Wine does
    # for each beside it.
    *[Row("zumiras", floor, focus, m.WINE_CPU["program"],
          ratio_at_most(1.1) if floor == "faithful floor" else None)
      for focus in (None, "Hora") for floor in ("faithful floor", "bare window")],
    *[Row("zumiras", "faithful floor", focus, m.WINE_CPU[kind])
      for focus in (None, "Hora") for kind in ("wineserver", "other Wine processes", "Xvfb")],
    Row("faithful floor", "bare window", None, m.WINE_TICKS),

    # Side by side under Wine (bench/run --windows --side-by-side).
    *[Row("zumiras", "faithful floor", focus, measure, target)
      for focus in (None, "Hora")
      for measure, target in [(m.WINE_SIDE_BY_SIDE_CPU, ratio_at_most(1.1)),
                              (m.WINE_SIDE_BY_SIDE_SESSION, None)]],
]
