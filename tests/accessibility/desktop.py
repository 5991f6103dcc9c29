"""A screen reader user's desktop for the accessibility tests.

Runs inside the private session that a11y-session makes: starts the program,
speech-dispatcher and Orca as children, types on the X server's keyboard with
xdotool, reads back what Orca spoke from its debug log and listens to the
accessibility bus itself. Every wait is for a condition, with a time-out
generous enough for a loaded two-core machine.
"""

import collections
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

HERE = Path(__file__).resolve().parent
# How long anything here may take to happen before the test gives up on it.
PATIENCE = 20.0


def run(main):
    """Runs a test's main with the command line's arguments: PASS, or FAIL and
    status 1 with what failed."""
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)


class Failure(Exception):
    pass


def deliver_events_for(seconds):
    """Lets libatspi hand over the accessibility events arriving meanwhile."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.005)


def wait_until(condition, what, timeout=PATIENCE):
    """Polls `condition` until it returns something true, and returns that;
    accessibility events are delivered while it waits."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {timeout:.0f} s")
        deliver_events_for(0.05)


class Children:
    """The processes a test starts, each ended by its own id when it is done."""

    def __init__(self, logs):
        self.logs = Path(logs)
        self.logs.mkdir(parents=True, exist_ok=True)
        self._started = []

    def start(self, name, args):
        log = open(self.logs / f"{name}.log", "wb")
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT)
        log.close()
        self._started.append(process)
        return process

    def log(self, name):
        return (self.logs / f"{name}.log").read_text(errors="replace")

    def end_all(self):
        for process in reversed(self._started):
            if process.poll() is None:
                process.send_signal(signal.SIGCONT)  # in case a test stopped it
                process.terminate()
        for process in self._started:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end_all()


def xdotool(*args):
    try:
        return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                              timeout=PATIENCE).stdout
    except subprocess.TimeoutExpired:
        raise Failure(f"xdotool {' '.join(args)}: no answer within {PATIENCE:.0f} s") from None


def start_program(children, program):
    """Starts the program and gives its window the keyboard."""
    process = children.start("zumiras", [program])
    try:
        window = subprocess.run([str(HERE.parent / "wait-for-window"), str(int(PATIENCE)), "^Zumiras$"],
                                check=True, capture_output=True, text=True).stdout.strip()
    except subprocess.CalledProcessError as error:
        raise Failure(error.stderr.strip()) from None
    xdotool("windowfocus", "--sync", window)
    return process


def start_speech_dispatcher(children):
    """speech-dispatcher with the session's configuration, on the socket Orca
    looks for in the session's runtime folder."""
    config = Path(os.environ["XDG_CONFIG_HOME"]) / "speech-dispatcher"
    socket = Path(os.environ["XDG_RUNTIME_DIR"]) / "speech-dispatcher" / "speechd.sock"
    process = children.start("speech-dispatcher", [
        "speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", str(config)])
    wait_until(lambda: socket.exists() or process.poll() is not None, "speech-dispatcher's socket")
    if process.poll() is not None:
        raise Failure("speech-dispatcher ended:\n" + children.log("speech-dispatcher"))
    return process


def spoken_words(text):
    """An utterance as a listener hears it, without the punctuation Orca may
    put before it: when the selection event of a field that takes the focus
    comes before its focus event, as on a machine whose cores are busy, Orca
    speaks the field's text after the name as "-Frecuencias."."""
    return text.lstrip(" -.,;:")


class Speech:
    """What Orca has spoken, read from its debug log as it grows."""

    _UTTERANCE = re.compile(r" - SPEECH OUTPUT: '(.*)'[\[{]")
    _QUEUE_MARKERS = ("EVENT MANAGER: Queueing ", "EVENT MANAGER: Dequeued ",
                      "vvvvv PROCESS OBJECT EVENT ", "^^^^^ PROCESS OBJECT EVENT ")

    def __init__(self, log_path):
        self._path = Path(log_path)
        self._file = None
        self._partial = ""
        self._lines_seen = []
        self._markers = collections.Counter()
        self.utterances = []  # (time it was logged, text)

    def _read(self):
        if self._file is None:
            if not self._path.exists():
                return
            self._file = open(self._path, encoding="utf-8", errors="replace")
        chunk = self._partial + self._file.read()
        lines = chunk.split("\n")
        self._partial = lines.pop()
        for line in lines:
            self._lines_seen.append(line)
            self._markers.update(marker for marker in self._QUEUE_MARKERS if marker in line)
            found = self._UTTERANCE.search(line)
            if found:
                self.utterances.append((time.monotonic(), found.group(1)))

    def logged(self, text):
        """Whether Orca has logged a line containing `text`."""
        self._read()
        return any(text in line for line in self._lines_seen)

    def caught_up(self):
        """Whether Orca has handled every event it has queued, as a listener
        waits to hear one announcement out before pressing the next key.
        Orca follows the focus by events that arrive in a burst; a key pressed
        while it is still working through the last burst can find it already
        thinking the new control focused, and it then moves on silently."""
        self._read()
        queued, dequeued, begun, ended = (self._markers[marker] for marker in self._QUEUE_MARKERS)
        return queued == dequeued and begun == ended

    def mark(self):
        """A point in what was spoken: what comes after it was spoken later."""
        self._read()
        return len(self.utterances)

    def since(self, mark):
        self._read()
        return [text for _, text in self.utterances[mark:]]

    def hear_in_order(self, mark, beginnings, timeout=PATIENCE):
        """Waits until utterances after `mark` begin with each of `beginnings`,
        in that order; returns the seconds from the call to the last of them
        and everything spoken after `mark`."""
        asked = time.monotonic()

        def heard():
            self._read()
            wanted = list(beginnings)
            for when, text in self.utterances[mark:]:
                if wanted and spoken_words(text).startswith(wanted[0]):
                    wanted.pop(0)
                    if not wanted:
                        return when
            return None

        try:
            when = wait_until(heard, f"Orca saying {beginnings}", timeout)
        except Failure as failure:
            raise Failure(f"{failure}; it said {self.since(mark)}") from None
        return when - asked, self.since(mark)


def start_orca(children, log_path):
    """Debian's Orca, logging what it does to `log_path`; returns once it has
    spoken its greeting and listens to the accessibility bus."""
    # Orca truncates a log it reuses, which a reader still at the old end
    # would never see grow again; a new file is read from its start.
    Path(log_path).unlink(missing_ok=True)
    process = children.start("orca", [str(HERE / "run-orca"), "--debug-file", str(log_path)])
    speech = Speech(log_path)
    wait_until(lambda: (speech.mark() > 0 and speech.logged("ORCA: Starting registry"))
               or process.poll() is not None, "Orca starting")
    if process.poll() is not None:
        raise Failure("Orca ended:\n" + children.log("orca"))
    return process, speech


def check_complaints(children, keys_pressed):
    """Qt's bridge hands each key press and release to the screen reader and
    waits up to 100 ms for its answer; one it does not get in time, from a
    screen reader that is busy or stuck, is reported once on the program's
    output. More than that would be a flood of its own."""
    complaints = [line for line in children.log("zumiras").splitlines() if "QSpi" in line]
    print(f"{len(complaints)} complaints from the accessibility bridge for {keys_pressed} keys")
    if len(complaints) > 2 * keys_pressed:
        raise Failure("the accessibility bridge flooded the program's output:\n"
                      + "\n".join(complaints))


def turn_accessibility_on():
    """What a screen reader does as it starts. Qt's bridge looks once, as the
    program starts, and joins the accessibility bus only if this is set."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, int(PATIENCE * 1000), None)


Event = collections.namedtuple("Event", "time kind bus path source detail data")


class AccessibilityEvents:
    """Every accessibility event, with the time it arrived. Nothing is asked
    of the program as an event arrives, so a flood of them is counted as it
    comes instead of stalling the count: controls are told apart by their
    object paths, and asked for their names only where a test needs one."""

    def __init__(self):
        self.events = []
        self._names = {}  # (bus name, object path): accessible name
        pyatspi.Registry.registerEventListener(self._arrived, "object:", "focus:")

    def _arrived(self, event):
        source = event.source
        self.events.append(Event(time.monotonic(), event.type, source.app.bus_name, source.path,
                                 source, event.detail1, event.any_data))

    def mark(self):
        return len(self.events)

    def name_of(self, event):
        key = (event.bus, event.path)
        if key not in self._names:
            try:
                self._names[key] = event.source.name
            except Exception:  # an object gone before it could be asked
                return None
        return self._names[key]

    def focused_since(self, mark, name):
        """The event that last gave `name` the focus after `mark`, or None."""
        return next((event for event in reversed(self.events[mark:])
                     if event.kind == "object:state-changed:focused" and event.detail == 1
                     and self.name_of(event) == name), None)

    def texts_since(self, mark, control):
        """The texts put into `control` (an event of it) after `mark`, in order."""
        return [event.data for event in self.events[mark:]
                if event.kind == "object:text-changed:insert" and event.bus == control.bus
                and event.path == control.path]
