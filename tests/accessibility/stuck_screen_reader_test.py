#!/usr/bin/python3
"""A screen reader that stops answering does not stop the program.

Orca reads the program; then it is frozen (SIGSTOP), as a hung screen reader
is. Qt hands every key to the screen reader before acting on it, so this is
where a program can wait on one: the keys must still move the focus and the
clock must still tick. Once Orca runs again it must catch up and speak.
Run inside a11y-session:
    stuck_screen_reader_test.py PROGRAM LOG_FOLDER
"""

import os
import signal
import time

import desktop

SPOKEN_WITHIN = 10.0
# Tab moves on from RX through these while Orca is frozen, then to Nombre.
WHILE_FROZEN = ["Indicativo", "Fecha", "Hora", "Salir"]
AFTER_THAW = "Nombre"


def main(program, logs):
    events = desktop.AccessibilityEvents()
    with desktop.Children(logs) as children:
        desktop.start_speech_dispatcher(children)
        orca, speech = desktop.start_orca(children, os.path.join(logs, "orca-debug.log"))
        mark = speech.mark()
        desktop.start_program(children, program)
        speech.hear_in_order(mark, ["Repetidora"], SPOKEN_WITHIN)
        desktop.wait_until(speech.caught_up, "Orca handling the window's opening")
        mark = speech.mark()
        desktop.xdotool("key", "Tab")
        speech.hear_in_order(mark, ["Frecuencia de recepción"], SPOKEN_WITHIN)
        desktop.wait_until(speech.caught_up, "Orca handling the Tab")

        os.kill(orca.pid, signal.SIGSTOP)
        frozen = events.mark()
        focused = {}
        for name in WHILE_FROZEN:
            mark = events.mark()
            pressed = time.monotonic()
            desktop.xdotool("key", "Tab")
            focused[name] = desktop.wait_until(lambda: events.focused_since(mark, name),
                                               f"{name}'s focus with Orca frozen")
            print(f"ok: Tab to {name} took {focused[name].time - pressed:.3f} s with Orca frozen")
        hora = focused["Hora"]
        desktop.wait_until(lambda: len(set(events.texts_since(frozen, hora))) >= 2,
                           "Hora showing two new times with Orca frozen")
        print(f"ok: the clock ticked on: {events.texts_since(frozen, hora)}")

        os.kill(orca.pid, signal.SIGCONT)
        mark = speech.mark()
        desktop.xdotool("key", "Tab")
        seconds, said = speech.hear_in_order(mark, [AFTER_THAW], desktop.PATIENCE)
        print(f"ok: Orca thawed spoke {said} ({seconds:.2f} s)")

        # The Tab to RX, those while frozen and the one after.
        desktop.check_complaints(children, len(WHILE_FROZEN) + 2)
    print("PASS")


if __name__ == "__main__":
    desktop.run(main)
