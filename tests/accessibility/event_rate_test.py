#!/usr/bin/python3
"""What the program tells assistive technology while the clock runs.

With the focus in Hora, the field the clock rewrites, counts every event the
program sends over the accessibility bus (Qt's real AT-SPI bridge, heard with
pyatspi) for five seconds: only a handful for each second, and Hora's text
changing, as the time moves on. Run inside a11y-session:
    event_rate_test.py PROGRAM LOG_FOLDER
"""

import collections
import math
import time

import desktop

WATCHED_SECONDS = 5.0
# A new second rewrites Hora once: a deletion and an insertion, perhaps the
# caret moving or a selection ending. The flood this guards against was a
# thousand events a second.
MOST_EVENTS_PER_SECOND = 4


def seconds_under_way(wall_start, wall_end):
    """How many of the clock's seconds the span [wall_start, wall_end) touches."""
    return math.floor(wall_end) - math.floor(wall_start) + 1


def main(program, logs):
    desktop.turn_accessibility_on()
    events = desktop.AccessibilityEvents()
    with desktop.Children(logs) as children:
        desktop.start_program(children, program)
        desktop.wait_until(lambda: events.focused_since(0, "Frecuencias"), "the selector's focus")
        for field in ["Frecuencia de recepción", "Indicativo", "Fecha", "Hora"]:
            mark = events.mark()
            desktop.xdotool("key", "Tab")
            hora = desktop.wait_until(lambda: events.focused_since(mark, field), f"{field}'s focus")

        mark, wall_start = events.mark(), time.time()
        desktop.deliver_events_for(WATCHED_SECONDS)
        wall_end = time.time()
        watched = [event for event in events.events[mark:] if event.bus == hora.bus]
        hora_texts = events.texts_since(mark, hora)

    seconds = seconds_under_way(wall_start, wall_end)
    kinds = collections.Counter(event.kind for event in watched)
    print(f"{len(watched)} events in {wall_end - wall_start:.1f} s, {seconds} seconds under way:"
          f" {dict(kinds)}")
    print(f"Hora's texts: {hora_texts[:20]}")
    if len(watched) > MOST_EVENTS_PER_SECOND * seconds:
        raise desktop.Failure(f"{len(watched)} events, more than {MOST_EVENTS_PER_SECOND} "
                              f"for each of {seconds} seconds")
    if len(set(hora_texts)) < 2:
        raise desktop.Failure(f"Hora did not move on: {hora_texts}")
    print("PASS")


if __name__ == "__main__":
    desktop.run(main)
