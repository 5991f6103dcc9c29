#!/usr/bin/python3
"""Debian's Orca reads the real program as a blind user meets it.

Tabs through the whole cycle and checks that Orca speaks each control's name
soon after its key press, the selector by what it is and what it shows; then
picks the first repeater with Down and checks that Orca reads the listening
frequency by its name and new value. Run inside a11y-session:
    orca_test.py PROGRAM LOG_FOLDER
"""

from pathlib import Path

import desktop

# Long enough for a machine whose every core is busy with other work, where
# Orca, a Python program, may take seconds over a key; a screen reader that
# speaks this late, or not at all, is the silence these tests are here to
# catch.
SPOKEN_WITHIN = 30.0

# Each Tab, and the beginnings of what Orca then says, in order: the control's
# name first, as it introduces every control.
TAB_CYCLE = [
    ("RX", ["Frecuencia de recepción"]),
    ("Ind", ["Indicativo"]),
    ("Fecha", ["Fecha"]),
    ("Hora", ["Hora"]),
    ("Command1", ["Salir"]),
    ("Nom", ["Nombre"]),
    ("Ciu", ["Ciudad"]),
    ("TX", ["Frecuencia de transmisión"]),
    # A combo box is announced by its label, then by the text it shows.
    ("Combo1", ["Repetidora", "Frecuencias"]),
]


# Out of the Tab cycle, yet read when the window is reviewed line by line.
REVIEWED = ["ZUMIRAS", "2004", "Icono de Zumiras", "Salir"]
REVIEW_LINES = 7  # the selector with the clock, then RX down to Salir and Ciu
# Orca's desktop keys: review mode on and off, the next line.
REVIEW_MODE, NEXT_LINE = "KP_Subtract", "KP_Page_Up"


class Listener:
    """A blind user at the keyboard: presses a key once the last announcement
    is out, and waits to hear what Orca says to it."""

    def __init__(self, speech):
        self.speech = speech
        self.keys_pressed = 0

    def press(self, key, expected):
        """Returns everything Orca said, once it has begun utterances with each
        of `expected`, in order."""
        desktop.wait_until(self.speech.caught_up, "Orca handling what it was told")
        mark = self.speech.mark()
        desktop.xdotool("key", key)
        self.keys_pressed += 1
        seconds, said = self.speech.hear_in_order(mark, expected, SPOKEN_WITHIN)
        print(f"ok: {key}: heard {said} ({seconds:.2f} s)")
        return said

    def review_window(self):
        """Everything Orca reads in a review of the window, line by line.
        Entering review, Orca says so and then reads the line it starts on,
        the selector's, the first: two utterances, the second of which may
        come after Orca has caught up with the key. (Its key for the first
        line says nothing where review already stands there.)"""
        lines = self.press(REVIEW_MODE, ["", ""])[1:]
        for _ in range(REVIEW_LINES - 1):
            lines += self.press(NEXT_LINE, [""])
        self.press(REVIEW_MODE, [""])
        return " | ".join(lines)


def main(program, logs):
    logs = Path(logs)
    with desktop.Children(logs) as children:
        desktop.start_speech_dispatcher(children)
        _, speech = desktop.start_orca(children, logs / "orca-debug.log")
        mark = speech.mark()
        desktop.start_program(children, program)
        # The window opens with the selector focused.
        seconds, said = speech.hear_in_order(mark, ["Zumiras", "Repetidora", "Frecuencias"],
                                             SPOKEN_WITHIN)
        print(f"ok: window opened: heard {said} ({seconds:.2f} s)")

        listener = Listener(speech)
        review = listener.review_window()
        missing = [text for text in REVIEWED if text not in review]
        if missing or "Repetidora" in review:
            raise desktop.Failure(f"the review read {review!r}: without {missing}, or with the "
                                  "selector's hidden label")
        print("ok: the review reads the labels and the picture, not the hidden label")

        for control, expected in TAB_CYCLE:
            print(f"   Tab to {control}")
            listener.press("Tab", expected)

        # The first repeater: 53.500 Mhz, listened to on 53.500 Mhz. Orca 43 reads
        # a Qt 6.4 line edit's text without its last character (Qt reports empty
        # attribute runs, which Orca joins one short), so the value is looked for
        # by its figures.
        listener.press("Down", ["53.500 Mhz"])
        listener.press("Tab", ["Frecuencia de recepción", "53.500"])

        desktop.check_complaints(children, listener.keys_pressed)
    print("PASS")


if __name__ == "__main__":
    desktop.run(main)
