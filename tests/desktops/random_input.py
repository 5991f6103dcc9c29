#!/usr/bin/python3
"""Random input, as a careless user gives it, to the real program under the
window manager of the session it runs in (random_input_test.sh starts it).

Keys, clicks of all three buttons anywhere in the window, wheel turns over the
selector and pastes of a 1 MiB line, drawn from a seeded generator: the same
seed sends the same input. A click on "Salir" or on the close box may end the
program, and it is started again; nothing else may end it, every end has
status 0 and the program writes nothing on its output. Afterwards ten pastes
of the line over the whole of RX leave the program's memory as the first left
it, a pick shows its entry's five texts, and Fecha and Hora show the time again
once typed into.
    random_input.py PROGRAM LOG_FOLDER EVENTS
ZUMIRAS_RANDOM_INPUT_SEED replays another seed.
"""

import locale
import os
import random
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "accessibility"))
import desktop  # noqa: E402
from desktop import Failure  # noqa: E402

DEFAULT_SEED = 20261226
PASTED_BYTES = 1 << 20

# Pastes of the line over the whole of RX after the random input: the
# program's resident memory after the last, once it keeps still, is within
# RSS_GROWTH_BOUND_MIB of that after the first. Qt's line edit kept 16 bytes for
# each character pasted or pasted over, 33 MB more with every paste.
PASTES_OVER_RX = 10
RSS_GROWTH_BOUND_MIB = 32

# In the window's own pixels: x, y, width, height.
CLIENT = (0, 0, 337, 155)
RX = (112, 32, 217, 19)
SELECTOR = (8, 8, 97, 21)
SALIR = (24, 128, 65, 17)
FECHA = (112, 8, 105, 19)
HORA = (224, 8, 105, 19)

KEYS = ["Tab", "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "Return",
        "Escape", "F1", "F4", "F10", "shift+F10", "Menu", "ctrl+a", "ctrl+c", "ctrl+x",
        "ctrl+v", "ctrl+z", "shift+Insert", "alt+Up", "alt+Down"]
# Typed: "ñ", the one letter of a Spanish keyboard beyond ASCII, as often as
# a few of the others together.
TYPED = list("abcdefghijklmnopqrstuvwxyz0123456789") + ["ntilde"] * 6

# The field names a screen reader hears, in the order of the entry's texts.
SHOWN_FIELDS = ["Frecuencia de recepción", "Frecuencia de transmisión", "Indicativo", "Nombre",
                "Ciudad"]
# Picked afterwards, one drawn by the seed: its place in the list and texts.
PICKS = [
    (9, ["146.760 Mhz", "146.160 Mhz", "C X 1 A X X", "RADIO CLUB URUGUAYO", "MONTEVIDEO"]),
    (4, ["146.610 Mhz", "146.010 Mhz", "C X 1 K X X", "RADIO CLUB ARTIGAS", "ARTIGAS"]),
    (19, ["147.180 Mhz", "147.780 Mhz", "C X 1 R X X", "RADIO CLUB MALDONADO",
          "PUNTA DEL ESTE"]),
    (28, ["Gracias por los aportes de:", "MARTIN", "https://zumiras.example.org",
          "DIEGO - CX9ZZZ", "LUCIA - CX7QQQ"]),
]


def point_in(rng, rect):
    x, y, width, height = rect
    return x + rng.randrange(width), y + rng.randrange(height)


def draw_events(rng, count):
    """The input: (kind, details) tuples, drawn before anything is sent."""
    events = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.58:
            events.append(("key", rng.choice(KEYS if rng.random() < 0.6 else TYPED)))
        elif roll < 0.86:
            events.append(("click", (rng.choice([1, 1, 1, 2, 3]), point_in(rng, CLIENT))))
        elif roll < 0.94:
            events.append(("wheel", (rng.choice([4, 5]), rng.randint(1, 3),
                                     point_in(rng, SELECTOR))))
        elif roll < 0.985:
            events.append(("paste", rng.choice(["ctrl+v", "shift+Insert"])))
        elif roll < 0.995:
            events.append(("click", (1, point_in(rng, SALIR))))
        else:
            events.append(("close box", None))
    return events


def pasted_line(rng):
    """One line of printable text, without a line break, of PASTED_BYTES bytes."""
    alphabet = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.-"
    return "".join(rng.choice(alphabet) for _ in range(PASTED_BYTES))


def inside(point, rect):
    x, y, width, height = rect
    return x <= point[0] < x + width and y <= point[1] < y + height


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, timeout=30,
                          **kwargs).stdout


class Clipboard:
    """The 1 MiB line on the clipboard, served by xclip until another owner
    (the program, copying) takes it."""

    def __init__(self, line):
        self.line = line
        self.server = None

    def fill(self):
        self.end()
        self.server = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"],
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, text=True)
        self.server.stdin.write(self.line)
        self.server.stdin.close()
        desktop.wait_until(self.holds_line, "xclip serving the clipboard")

    def holds_line(self):
        shown = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                               timeout=30).stdout
        return len(shown) == PASTED_BYTES and self.server.poll() is None

    def end(self):
        if self.server is not None and self.server.poll() is None:
            self.server.terminate()
            self.server.wait()
        self.server = None


class Program:
    """One run of the program: its process, window and accessible controls."""

    def __init__(self, path, logs, number):
        self.log = Path(logs) / f"zumiras-{number}.log"
        with open(self.log, "wb") as output:
            env = dict(os.environ, LC_ALL="es_UY.UTF-8")
            env.pop("QT_QPA_PLATFORM", None)
            self.process = subprocess.Popen([path], stdin=subprocess.DEVNULL, stdout=output,
                                            stderr=subprocess.STDOUT, env=env)
        self.window = run([str(Path(__file__).parent.parent / "wait-for-window"),
                           str(int(desktop.PATIENCE)), "^Zumiras$"]).strip()
        self.controls = desktop.wait_until(self.accessible_controls, "the window's controls")
        desktop.wait_until(self.framed, "Openbox framing the window")

    def accessible_controls(self):
        for application in desktop.pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != self.process.pid:
                continue
            for window in application:
                if window is not None and window.name == "Zumiras":
                    controls = {child.name: child for child in window if child is not None}
                    if "Hora" in controls:
                        return controls
        return None

    def framed(self):
        extents = run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"])
        if "=" not in extents:
            return False
        # xdotool's getwindowgeometry counts a frame's extents twice.
        geometry = {}
        for line in run(["xwininfo", "-id", self.window]).splitlines():
            key, _, value = line.strip().partition(":")
            geometry[key] = value.strip()
        _, right, top, _ = (int(n) for n in extents.split("=")[1].split(","))
        self.origin = (int(geometry["Absolute upper-left X"]),
                       int(geometry["Absolute upper-left Y"]))
        # Debian's Openbox theme: the close box is the title bar's last button.
        self.close_box = (self.origin[0] + int(geometry["Width"]) + right - 10,
                          self.origin[1] - top + 10)
        return True

    def on_screen(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def text(self, name):
        """A control's text, or None while the program is too busy to say."""
        try:
            return self.controls[name].queryText().getText(0, -1)
        except Exception:  # no answer within libatspi's time-out
            return None

    def answers(self):
        """Whether the program, or its process's end, answers a question:
        everything sent before it has been handled then."""
        return self.process.poll() is not None or self.text("Hora") is not None

    def ended(self, round_trips=1):
        """Waits until the program has handled what was sent; whether it ended.
        Its X input and its accessibility bus are two sockets, which it may
        serve in either order within one turn of its event loop: after an
        event that may end it, a second question comes after that turn."""
        for _ in range(round_trips):
            desktop.wait_until(self.answers, "the program handling the input", 60)
        return self.process.poll() is not None

    def output(self):
        """What the program wrote, its last lines where it wrote much."""
        lines = self.log.read_text(errors="replace").splitlines()
        return "\n".join(map(shortened, lines[-40:]))

    def check_end(self, what):
        output = self.output()
        if self.process.returncode != 0 or output:
            raise Failure(f"{what}: exit status {self.process.returncode}, output:\n{output}")

    def focused_control(self):
        return next((name for name, control in self.controls.items()
                     if control.getState().contains(desktop.pyatspi.STATE_FOCUSED)), None)

    def focused(self):
        active = run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).split()[-1]
        return active.startswith("0x") and int(active, 16) == int(self.window)


class Session:
    """Sends the events to the running program, starting it again after an
    end they may cause."""

    BACKGROUND = (5, 50)  # the window's own black, beside the picture

    def __init__(self, path, logs, clipboard):
        self.path, self.logs, self.clipboard = path, logs, clipboard
        self.starts = 0
        self.ends = []
        self.start()

    def start(self):
        self.starts += 1
        self.program = Program(self.path, self.logs, self.starts)

    def send(self, kind, details):
        """Sends one event; returns whether it may end the program."""
        program = self.program
        if kind in ("key", "paste") and not program.focused():
            self.click(1, self.BACKGROUND)  # as a user takes the window back
        if kind == "key":
            may_end = details == "Return" and self.salir_focused()
            run(["xdotool", "key", details])
            return may_end
        if kind == "click":
            button, point = details
            self.click(button, point)
            return button == 1 and inside(point, SALIR)
        if kind == "wheel":
            button, turns, point = details
            run(["xdotool", "mousemove", "--sync", *map(str, program.on_screen(point)),
                 "click", "--repeat", str(turns), "--delay", "30", str(button)])
            return False
        if kind == "paste":
            self.clipboard.fill()
            run(["xdotool", "key", details])
            return False
        run(["xdotool", "mousemove", "--sync", *map(str, program.close_box), "click", "1"])
        return True

    def click(self, button, point):
        run(["xdotool", "mousemove", "--sync", *map(str, self.program.on_screen(point)),
             "click", str(button)])

    def salir_focused(self):
        try:
            return self.program.focused_control() == "Salir"
        except Exception:  # too busy to say: Return may press it
            return True

    def handle(self, number, kind, details):
        may_end = self.send(kind, details)
        if not self.program.ended(2 if may_end else 1):
            return
        what = f"event {number} ({kind} {details})"
        if not may_end:
            raise Failure(f"{what} ended the program, which only Salir or the close box may;"
                          f" exit status {self.program.process.returncode}, output:\n"
                          f"{self.program.output()}")
        self.program.check_end(what)
        self.ends.append(number)
        self.start()


def pick(program, place, texts):
    """Picks the entry at `place` in the opened list, as a user does with the
    keyboard, and waits for the five fields to show its texts."""
    run(["xdotool", "key", "Escape", "Escape"])  # what the input left open
    run(["xdotool", "mousemove", "--sync", *map(str, program.on_screen((40, 18))), "click", "1"])
    run(["xdotool", "key", "F4"])
    program.ended()
    run(["xdotool", "key", "--delay", "20", "Home", *["Down"] * place, "Return"])

    def shown():
        return [program.text(name) for name in SHOWN_FIELDS]
    try:
        desktop.wait_until(lambda: shown() == texts, "the pick's texts")
    except Failure:
        raise Failure(f"picking {texts[0]!r}: the fields show {list(map(shortened, shown()))}")\
            from None
    print(f"ok: the pick shows {texts}")


def resident_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    raise Failure(f"no VmRSS for process {pid}")


def still_resident_mib(program):
    """The program's resident memory once it has not changed for a second."""
    reading = {"mib": None, "since": 0.0}

    def still():
        mib, now = resident_mib(program.process.pid), time.monotonic()
        if mib != reading["mib"]:
            reading.update(mib=mib, since=now)
        return now - reading["since"] >= 1.0 and mib
    return desktop.wait_until(still, "the program's resident memory keeping still", 60)


def built_with_address_sanitizer(path):
    return b"__asan_init" in Path(path).read_bytes()


def pastes_over_rx_keep_memory(program, clipboard, measured):
    """Pastes the line over the whole of RX, again and again, and compares the
    program's resident memory after the first paste and after the last, when
    `measured`."""
    clipboard.fill()
    x, y, width, height = RX
    run(["xdotool", "key", "Escape", "Escape"])  # what the input left open
    run(["xdotool", "mousemove", "--sync", *map(str, program.on_screen((x + width // 2,
                                                                        y + height // 2))),
         "click", "1"])
    desktop.wait_until(lambda: program.focused_control() == SHOWN_FIELDS[0], "RX taking the focus")
    after = []
    for _ in range(PASTES_OVER_RX):
        run(["xdotool", "key", "ctrl+a", "ctrl+v"])
        program.ended()
        desktop.wait_until(
            lambda: program.controls[SHOWN_FIELDS[0]].queryText().characterCount == PASTED_BYTES,
            "RX holding the pasted line")
        if measured:
            after.append(still_resident_mib(program))
    if not measured:
        print(f"ok: {PASTES_OVER_RX} pastes over RX, their memory not measured: the address"
              " sanitizer's allocator holds freed memory back")
        return
    growth = after[-1] - after[0]
    readings = ", ".join(f"{mib:.1f}" for mib in after)
    if growth > RSS_GROWTH_BOUND_MIB:
        raise Failure(f"{PASTES_OVER_RX} pastes over RX: resident memory {readings} MiB, growing"
                      f" {growth:.1f} MiB, more than {RSS_GROWTH_BOUND_MIB} MiB")
    print(f"ok: {PASTES_OVER_RX} pastes over RX left the resident memory at {readings} MiB")


def shortened(text):
    """A text as a failure quotes it: a pasted line is cut short."""
    return text if text is None or len(text) < 80 else f"{text[:60]}... ({len(text)} characters)"


def clock_texts(name, seconds):
    return time.strftime("%x" if name == "Fecha" else "%X", time.localtime(seconds))


def typed_into_shows_time(program, name, rect):
    """Types into Fecha or Hora and waits for the field to show the clock's
    text again; returns how long it took."""
    x, y, width, height = rect
    run(["xdotool", "mousemove", "--sync", *map(str, program.on_screen((x + width // 2,
                                                                        y + height // 2))),
         "click", "1"])
    desktop.wait_until(lambda: program.focused_control() == name, f"{name} taking the focus")
    run(["xdotool", "type", "--delay", "20", "xx"])
    typed = time.monotonic()

    shown = None

    def shows_time():
        nonlocal shown
        before = int(time.time())
        shown = program.text(name)
        return shown in (clock_texts(name, t) for t in range(before, int(time.time()) + 1))
    try:
        desktop.wait_until(shows_time, f"{name} showing the clock again after typing", 5)
    except Failure as failure:
        raise Failure(f"{failure}; it shows {shortened(shown)!r}") from None
    return time.monotonic() - typed


def main(path, logs, count):
    seed = int(os.environ.get("ZUMIRAS_RANDOM_INPUT_SEED", DEFAULT_SEED))
    print(f"seed {seed}: replay with ZUMIRAS_RANDOM_INPUT_SEED={seed}")
    rng = random.Random(seed)
    events = draw_events(rng, int(count))
    place, texts = rng.choice(PICKS)
    clipboard = Clipboard(pasted_line(rng))
    locale.setlocale(locale.LC_TIME, "es_UY.UTF-8")
    Path(logs).mkdir(parents=True, exist_ok=True)
    desktop.turn_accessibility_on()
    began = time.monotonic()
    session = None
    try:
        session = Session(path, logs, clipboard)
        for number, (kind, details) in enumerate(events, 1):
            session.handle(number, kind, details)
        print(f"ok: {len(events)} events in {time.monotonic() - began:.1f} s; the program ended"
              f" {len(session.ends)} times, each with status 0 and no output"
              f" (after events {session.ends})")
        program = session.program
        pastes_over_rx_keep_memory(program, clipboard, not built_with_address_sanitizer(path))
        pick(program, place, texts)
        for name, rect in (("Fecha", FECHA), ("Hora", HORA)):
            print(f"ok: {name} typed into showed the clock again"
                  f" {typed_into_shows_time(program, name, rect):.3f} s later")
        session.click(1, (SALIR[0] + SALIR[2] // 2, SALIR[1] + SALIR[3] // 2))
        if not program.ended(2):
            raise Failure("Salir did not end the program")
        program.check_end("Salir")
        print("ok: Salir ended it with status 0 and no output")
    finally:
        clipboard.end()
        if session and session.program.process.poll() is None:
            session.program.process.kill()
    print("PASS")


if __name__ == "__main__":
    desktop.run(main)
