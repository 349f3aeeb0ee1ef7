"""The driver of the road tests.

A road runs the built Quillmkr as a separate process on a virtual X display of
its own (Xvfb with openbox), drives it only through real X input (xdotool) and
reads what the program writes: files, the settings file, error.log and the
clipboard (xclip). Every wait polls for a state with a deadline and names
that state when the deadline passes; nothing sleeps for a fixed time except
between the key strokes and mouse moves xdotool sends. That the program is
ready for the next key is a state too (Road.wait_idle): it has answered a
ping through its event queue, after every event sent before, and uses no
processor time while the ping goes round again.

A road is a function taking a Road; run(main) runs it from the command line:

    road_x.py --program build/bin/Quillmkr --source . --out build/tests/roads/x

On failure the road leaves screenshot.png, program.log, error.log and the work
folder beside its output (in --out).
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import traceback
import zlib

import known_faults

SCREEN = (1400, 900)
# The program's outer size on the virtual screen: room for an editor beside
# the explorer, and the same on every machine.
MAIN_SIZE = (1300, 850)


class RoadFailure(Exception):
    """A step could not go on: the road stops here."""


def _now():
    return time.monotonic()


def xlib():
    """libX11, with the calls every user of it here makes declared: opening
    and closing a display, its root window, atoms, key codes, sending an
    event and flushing."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    return x


class _Display:
    """A connection of the driver's own to the virtual display (libX11
    through ctypes), to ping the program's windows: a window manager's
    _NET_WM_PING goes through the program's event queue behind every key and
    mouse event sent before it, and comes back only once the program has
    handled those."""

    _STRUCTURE_NOTIFY = 1 << 17   # the mask Qt sends its answer to the root window with
    _CLIENT_MESSAGE = 33

    class _ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    class _Event(ctypes.Union):
        pass

    _Event._fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]

    def __init__(self, name):
        x = xlib()
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        self._x = x
        # A window that has gone by the time a ping reaches it is no fault of
        # the road's: X errors are ignored rather than ending the driver.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._on_error = handler_type(lambda display, error: 0)
        x.XSetErrorHandler.argtypes = [handler_type]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler(self._on_error)
        self._d = x.XOpenDisplay(name.encode())
        if not self._d:
            raise RoadFailure("cannot open the display %s" % name)
        self._root = x.XDefaultRootWindow(self._d)
        self._protocols = x.XInternAtom(self._d, b"WM_PROTOCOLS", 0)
        self._ping = x.XInternAtom(self._d, b"_NET_WM_PING", 0)
        # The program sends its answer to the root window.
        x.XSelectInput(self._d, self._root, self._STRUCTURE_NOTIFY)
        # A key is pressed and released by xdotool a few milliseconds apart;
        # on a crowded machine xdotool can stall between the two for longer
        # than the keyboard's repeat delay, and the display would repeat the
        # key. No key repeats on the road's display.
        x.XAutoRepeatOff(self._d)
        x.XFlush(self._d)
        self._serial = 0x5100000

    def ping(self, window, timeout):
        """Whether the window's program answers a ping within the time."""
        self._serial += 1
        stamp = self._serial
        e = self._Event()
        e.xclient.type = self._CLIENT_MESSAGE
        e.xclient.window = int(window)
        e.xclient.message_type = self._protocols
        e.xclient.format = 32
        e.xclient.l[0] = self._ping
        e.xclient.l[1] = stamp
        e.xclient.l[2] = int(window)
        self._x.XSendEvent(self._d, int(window), 0, 0, ctypes.byref(e))
        self._x.XFlush(self._d)
        deadline = _now() + timeout
        fd = self._x.XConnectionNumber(self._d)
        while True:
            while self._x.XPending(self._d):
                got = self._Event()
                self._x.XNextEvent(self._d, ctypes.byref(got))
                c = got.xclient
                if got.type == self._CLIENT_MESSAGE and c.message_type == self._protocols and \
                        c.l[0] == self._ping and c.l[1] == stamp:
                    return True
            left = deadline - _now()
            if left <= 0:
                return False
            select.select([fd], [], [], min(left, 0.1))

    class _CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]

    def pointer(self):
        """What the mouse pointer shows now (the XFixes extension's image of
        it): its size, its hot spot and its pixels."""
        if not hasattr(self, "_xfixes"):
            self._xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
            self._xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(self._CursorImage)
            self._xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        image = self._xfixes.XFixesGetCursorImage(self._d)
        if not image:
            raise RoadFailure("the display tells no pointer image")
        try:
            i = image.contents
            pixels = tuple(i.pixels[n] & 0xffffffff for n in range(i.width * i.height))
            return (i.width, i.height, i.xhot, i.yhot, zlib.crc32(struct.pack("%dI" % len(pixels), *pixels)))
        finally:
            self._x.XFree(image)

    def close(self):
        if self._d:
            self._x.XCloseDisplay(self._d)
            self._d = None


def schedstat(pid):
    """For each thread of the process, (nanoseconds run, nanoseconds waited
    to run), from /proc's schedstat; a thread the system tells nothing of is
    left out."""
    times = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return times
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                ran, waited = (int(v) for v in f.read().split()[:2])
        except (OSError, ValueError):
            continue
        times[tid] = (ran, waited)
    return times


class Road:
    def __init__(self, program, source, out, code_writer=None):
        self.program = os.path.abspath(program)
        self.source = os.path.abspath(source)
        self.out = os.path.abspath(out)
        self.code_writer = os.path.abspath(code_writer) if code_writer else None
        self.work = os.path.join(self.out, "work")
        self.home = os.path.join(self.work, "home")
        self.runtime = os.path.join(self.work, "run")
        self.data = os.path.join(self.work, "data")
        self.failures = []
        self.log_seen = 0   # how much of error.log known faults account for
        self.known_seen = []
        self.env = None
        self.proc = None
        self._xvfb = None
        self._wm = None
        self._started = []   # every process this driver started, to end them by id
        self._cores = None   # the processors the program is kept on (busy_cores)
        self._log = None
        self._display = None
        self._program_log_path = os.path.join(self.out, "program.log")
        # Sanitizer builds run slower; every deadline stretches with this.
        self.slow = float(os.environ.get("ROAD_SLOWNESS", "1"))

    # ---- the session ----

    def setup(self):
        if os.path.exists(self.out):
            shutil.rmtree(self.out)
        for d in (self.home, self.runtime, self.data):
            os.makedirs(d)
        os.chmod(self.runtime, 0o700)
        self._start_display()
        self._log = open(self._program_log_path, "ab")

    def _start_display(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        r, w = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._started.append(self._xvfb)
        os.close(w)
        number = b""
        deadline = _now() + 60 * self.slow
        while not number.endswith(b"\n"):
            if _now() > deadline or self._xvfb.poll() is not None:
                raise RoadFailure("Xvfb did not start")
            chunk = os.read(r, 16)
            if not chunk:
                raise RoadFailure("Xvfb did not report its display")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        base = {k: v for k, v in os.environ.items()
                if not k.startswith(("QT_", "XDG_", "WAYLAND", "DBUS_SESSION")) and k not in ("DISPLAY", "XAUTHORITY")}
        base["DISPLAY"] = self.display
        self.xenv = base
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=base, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self._started.append(self._wm)
        self.wait_for(lambda: "window id" in self._x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                      "the window manager to start", 60)
        self._display = _Display(self.display)

    def program_env(self):
        env = dict(self.xenv)
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "QUILLMAKER_DATA_DIR": self.data,
            "QT_QPA_PLATFORM": "xcb",
            "USER": "roadtester",
            "LOGNAME": "roadtester",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            # The same leak suppressions as the other tests; a report at exit
            # goes to the program's log and fails the road through the exit code.
            "LSAN_OPTIONS": "suppressions=%s" % os.path.join(self.source, "scripts", "lsan.supp"),
            "ASAN_OPTIONS": "detect_leaks=1",
        })
        return env

    def start(self, expect_welcome=True, started=None, place=True):
        """Starts the program; returns once its main window shows. `started`
        is called with the process as soon as it runs, before any window.
        With `place` the main window is moved to the screen's corner at the
        road's size; without it, it stays where the program put it."""
        if self.proc is not None and self.proc.poll() is None:
            raise RoadFailure("the program is already running")
        self._log.write(b"---- start ----\n")
        self._log.flush()
        cores = self._cores
        self.proc = subprocess.Popen([self.program], env=self.program_env(), cwd=self.home,
                                     stdout=self._log, stderr=subprocess.STDOUT,
                                     preexec_fn=(lambda: os.sched_setaffinity(0, cores)) if cores else None)
        self._started.append(self.proc)
        if started:
            started(self.proc)
        self.main = self.wait_window(r"^Trevonic Quillmaker", timeout=60, activate=False)
        if not place:
            return self.main
        self._x(["xdotool", "windowmove", "--sync", self.main, "0", "0"], check=False, timeout=10)
        self._x(["xdotool", "windowsize", "--sync", self.main, str(MAIN_SIZE[0]), str(MAIN_SIZE[1])],
                check=False, timeout=10)
        return self.main

    def busy_cores(self, count, spinners_per_core=3):
        """A busy machine, on a few processors only: the program, started
        from now on, runs on the last `count` processors this driver may use
        (all of them on a machine with no more), and each of those is kept
        busy by spinners of the road's own, which run until the road ends,
        however it ends. The cores; the rest of the machine is left alone."""
        cores = sorted(os.sched_getaffinity(0))[-count:]
        self._cores = set(cores)
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        pr_set_pdeathsig = 1

        def pinned(core):
            def prepare():
                os.sched_setaffinity(0, {core})
                # A driver killed outright (a test's time out) takes them along.
                libc.prctl(pr_set_pdeathsig, signal.SIGKILL, 0, 0, 0)
            return prepare
        for core in cores:
            for _ in range(spinners_per_core):
                self._started.append(subprocess.Popen(
                    [sys.executable, "-c", "while True: pass"], stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=pinned(core)))
        return cores

    def exit_without_saving(self, timeout=120):
        """File > Exit, answering No to every offer to save; the exit code."""
        return self.exit_answering("alt+n", timeout)

    def exit_answering(self, answer, timeout=120):
        """File > Exit, answering every question with the key given (alt+y
        saves, alt+n does not); the exit code."""
        self.activate(self.main)
        self.menu("alt+f", "x")
        deadline = _now() + timeout * self.slow
        while self.proc.poll() is None:
            if _now() > deadline:
                raise RoadFailure("the program did not end within %ds" % timeout)
            box = self.find_window(r"^Quillmaker$")
            if box:
                self.wait_window(r"^Quillmaker$")
                self.key(answer)
                self.wait_for(lambda: self.find_window(r"^Quillmaker$") != box, "the question to close", 30)
            time.sleep(0.05)
        return self.proc.returncode

    def helper(self, argv, **popen_args):
        """Starts a process of the road's own on its display; it is ended with the road."""
        p = subprocess.Popen(argv, env=self.xenv, **popen_args)
        self._started.append(p)
        return p

    def wait_exit(self, timeout=120):
        """Waits for the program to end; its exit code."""
        try:
            return self.proc.wait(timeout=timeout * self.slow)
        except subprocess.TimeoutExpired:
            raise RoadFailure("the program did not end within %ds" % timeout)

    def teardown(self):
        # The driver's own connection goes before the display it is on.
        if self._display:
            self._display.close()
            self._display = None
        for p in reversed(self._started):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if self._log:
            self._log.close()

    # ---- X ----

    def _x(self, argv, check=True, timeout=30):
        r = subprocess.run(argv, env=self.xenv, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=timeout * self.slow)
        if check and r.returncode != 0:
            raise RoadFailure("%s failed: %s" % (" ".join(argv), r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode(errors="replace")

    def wait_for(self, condition, what, timeout=60):
        deadline = _now() + timeout * self.slow
        while True:
            value = condition()
            if value:
                return value
            if self.proc is not None and self.proc.poll() is not None and what != "the program to end":
                raise RoadFailure("the program ended (code %s) while waiting for %s" % (self.proc.returncode, what))
            if _now() > deadline:
                raise RoadFailure("timed out waiting for %s; windows: %s" % (
                    what, self.windows()))
            time.sleep(0.05)

    def windows(self):
        """The program's visible top-level windows: [(id, title)], popups included."""
        if self.proc is None or self.proc.poll() is not None:
            return []
        ids = self._x(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ""],
                      check=False).split()
        found = []
        for w in ids:
            name = self._x(["xdotool", "getwindowname", w], check=False).rstrip("\n")
            found.append((w, name))
        return found

    def is_popup(self, wid):
        """Menus (and the like) are override-redirect windows."""
        return "Override Redirect State: yes" in self._x(["xwininfo", "-id", wid], check=False)

    def is_window(self, wid):
        """Whether the window is still on view and is no popup. A popup (a
        completer's list, a menu) carries the program's name as its title, and
        may close between being listed and being looked at."""
        info = self._x(["xwininfo", "-id", wid], check=False)
        return "Map State: IsViewable" in info and "Override Redirect State: no" in info

    def find_window(self, title):
        for w, name in self.windows():
            if re.search(title, name) and self.is_window(w):
                return w
        return None

    def wait_window(self, title, timeout=60, activate=True):
        """Waits for a window whose title matches the pattern; activates it; its id."""
        w = self.wait_for(lambda: self.find_window(title), "a window titled /%s/" % title, timeout)
        if activate:
            # A window gone before it could be made active was not the one
            # waited for: look again.
            while not self.activate(w):
                w = self.wait_for(lambda: self.find_window(title), "a window titled /%s/" % title, timeout)
            # A window shown is not yet a window ready for keys: Qt gives it
            # focus and lays it out after it maps, and keys that come before
            # are lost. The keyboard's focus in it, then the program idle
            # after that, say it is done.
            self.wait_for(lambda: self.focus_in(w), "the keyboard's focus in the window titled /%s/" % title, 60)
            self.wait_idle("the window titled /%s/ to be ready for keys" % title)
        return w

    def pointer(self):
        """What the mouse pointer shows now: compare it with what it showed
        when the program was idle to know the busy pointer."""
        return self._display.pointer()

    def focus_in(self, wid):
        """Whether X gives the keyboard to that window (or one inside it)."""
        focus = self._x(["xdotool", "getwindowfocus"], check=False).strip()
        return focus == wid

    def _processes(self):
        """The program and the processes it runs (a database's reader)."""
        def children(pid):
            found = []
            try:
                for tid in os.listdir("/proc/%d/task" % pid):
                    with open("/proc/%d/task/%s/children" % (pid, tid)) as f:
                        found += [int(c) for c in f.read().split()]
            except OSError:
                pass
            return found
        found, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            todo += children(pid)
        return found

    def activity(self):
        """What the program and the processes it runs are at now: (the
        processor ticks they have used, their ended threads and the processes
        they have waited for included, {(pid, tid): (nanoseconds run or
        waited to run, or None where the system does not tell; state)}).
        None once the program has ended. The time waited to run tells work
        that a busy machine keeps from the processor from a program at rest."""
        if self.proc.poll() is not None:
            return None
        ticks, threads = 0, {}
        for pid in self._processes():
            try:
                with open("/proc/%d/stat" % pid) as f:
                    ticks += sum(int(v) for v in f.read().rsplit(")", 1)[1].split()[11:15])
                tids = os.listdir("/proc/%d/task" % pid)
            except OSError:
                continue
            times = schedstat(pid)
            for tid in tids:
                try:
                    with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                        state = f.read().rsplit(")", 1)[1].split()[0]
                except OSError:
                    continue
                threads[(pid, tid)] = (sum(times[tid]) if tid in times else None, state)
        return ticks, threads

    @staticmethod
    def at_rest(before, after, ticks=1, sched_ns=20_000_000):
        """Whether the program rested between two looks (activity()): at
        most `ticks` of processor time used and, where the system tells it
        and `sched_ns` is given, at most that long run or waited to run, and
        no thread waiting on a disk at either look. A thread that came
        meanwhile counts whole; one that ended counts only in the ticks."""
        if before is None or after is None:
            return False
        (ticks0, threads0), (ticks1, threads1) = before, after
        if any(state == "D" for _, state in list(threads0.values()) + list(threads1.values())):
            return False
        if ticks1 - ticks0 > ticks:
            return False
        if sched_ns is None:
            return True
        ran = 0
        for key, (sched, _) in threads1.items():
            sched0 = threads0.get(key, (0, ""))[0]
            if sched is None or sched0 is None:
                return True   # the system does not tell: the ticks decide
            ran += sched - sched0
        return ran <= sched_ns

    def stopped(self):
        """Whether the program stands stopped (SIGSTOP) now."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("T", "t")

    def type_while_stopped(self, keys, ready, still, what, delay_ms=60, timeout=120):
        """Types the keys while the program is caught at the work meant: once
        `ready()` says it is, the program is stopped, `still()` asked while it
        stands, and only then are the keys typed, `delay_ms` apart; it goes on
        once they are all typed."""
        deadline = time.monotonic() + timeout * self.slow
        while True:
            if self.proc.poll() is not None:
                raise RoadFailure("the program ended while waiting for %s" % what)
            if ready():
                self.proc.send_signal(signal.SIGSTOP)
                try:
                    self.wait_for(self.stopped, "the program to stop", 10)
                    if still():
                        self._x(["xdotool", "key", "--delay", str(delay_ms)] + list(keys))
                        print("      %s typed during %s" % (" ".join(keys), what))
                        return
                finally:
                    self.proc.send_signal(signal.SIGCONT)
            if time.monotonic() > deadline:
                raise RoadFailure("%s was never caught under way" % what)
            time.sleep(0.005)

    def wait_idle(self, what="the program to handle what it was sent", timeout=120):
        """Waits until the program has handled every key and mouse event sent
        so far and has nothing left to do: it answers a ping through its event
        queue, then rests for a tenth of a second (at_rest: no processor time
        to speak of, and none waited for on a busy machine), and answers a
        second ping with no more than a tick of processor time spent from
        the rest's start. Work with a busy pointer answers pings but holds
        back the keys and uses the processor, or waits for it, so it is
        waited out too."""
        if self.proc is None or self.proc.poll() is not None or self._display is None:
            return
        target = getattr(self, "main", None)
        if target is None:
            return
        deadline = _now() + timeout * self.slow
        answered = False
        while True:
            if self.proc.poll() is not None:
                raise RoadFailure("the program ended (code %s) while waiting for %s" % (self.proc.returncode, what))
            left = deadline - _now()
            if left <= 0:
                raise RoadFailure("timed out waiting for %s: the program %s; windows: %s" % (
                    what, "is still busy" if answered else "does not answer a ping", self.windows()))
            answered = self._display.ping(target, min(left, 5))
            if not answered:
                continue
            before = self.activity()
            time.sleep(0.1)
            rested = self.at_rest(before, self.activity())
            answered = self._display.ping(target, min(max(deadline - _now(), 0.1), 5))
            # Nor did the second ping find it at work.
            if answered and rested and self.at_rest(before, self.activity(), sched_ns=None):
                return

    def wait_gone(self, title, timeout=60):
        """Waits for the window to go and for another of the program's to be
        active: keys sent between the two reach no window and are lost."""
        self.wait_for(lambda: self.find_window(title) is None, "no window titled /%s/" % title, timeout)

        def focus_back():
            active = self._x(["xdotool", "getactivewindow"], check=False).strip()
            return active and any(w == active for w, _ in self.windows())
        self.wait_for(focus_back, "a window of the program to be active after /%s/" % title, 30)
        self.wait_idle("the program to be ready for keys after /%s/ closed" % title)

    def active_title(self):
        return self._x(["xdotool", "getactivewindow", "getwindowname"], check=False).rstrip("\n")

    def activate(self, wid):
        """Makes the window active; False if it went from view meanwhile."""
        if self._x(["xdotool", "getactivewindow"], check=False).strip() == wid:
            return True
        self._x(["xdotool", "windowactivate", wid], check=False, timeout=10)
        active = self.wait_for(
            lambda: ("active" if self._x(["xdotool", "getactivewindow"], check=False).strip() == wid
                     else "gone" if not self.is_window(wid) else None),
            "window %s to be active" % wid, 30)
        return active == "active"

    def geometry(self, wid):
        """(x, y, width, height) of a window's inside, from xwininfo."""
        info = self._x(["xwininfo", "-id", wid])
        g = {}
        for key, field in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"), ("Width", "w"),
                           ("Height", "h")):
            g[field] = int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return g["x"], g["y"], g["w"], g["h"]

    def key(self, *keys):
        self._x(["xdotool", "key", "--delay", "60"] + list(keys))

    def keyboard_layout(self, layout):
        """Sets the display's keyboard layout (setxkbmap); the program follows
        the change as it follows a user's."""
        self._x(["setxkbmap", layout])
        self.wait_for(lambda: re.search(r"^layout:\s+%s$" % re.escape(layout),
                                        self._x(["setxkbmap", "-query"], check=False), re.M),
                      "the keyboard layout %s" % layout, 30)
        # The program hears of the new keyboard map through an X event of its
        # own, queued before the ping.
        self.wait_idle("the program to take the keyboard layout %s" % layout)

    def keyboard_with(self, *keysyms):
        """Gives the display's keyboard (the US layout) keys of its own for the
        keysyms given ("U1F600" for an emoji): xdotool then types them as any
        other key. Left to itself xdotool maps such a keysym to a spare key
        only while it sends it, and the program, which reads the new keyboard
        map after the key has gone, sees a key that types nothing.
        keyboard_layout() takes the keys away again."""
        folder = os.path.join(self.work, "xkb")
        os.makedirs(os.path.join(folder, "symbols"), exist_ok=True)
        with open(os.path.join(folder, "symbols", "road"), "w") as f:
            f.write('partial alphanumeric_keys\nxkb_symbols "keys" {\n')
            # Keycodes of keys no keyboard here has (evdev's 240s).
            for i, keysym in enumerate(keysyms):
                f.write("    key <I%d> { [ %s ] };\n" % (248 + i, keysym))
            f.write("};\n")
        keymap = self._x(["setxkbmap", "-layout", "us", "-print"])
        keymap = re.sub(r'(xkb_symbols\s*\{\s*include\s*"[^"]*)"', r'\1+road(keys)"', keymap)
        r = subprocess.run(["xkbcomp", "-w", "0", "-I" + folder, "-", self.display], input=keymap.encode(),
                           env=self.xenv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30 * self.slow)
        if r.returncode != 0:
            raise RoadFailure("xkbcomp failed: %s" % r.stderr.decode(errors="replace").strip())
        # The program hears of the new keyboard map through an X event of its
        # own, queued before the ping.
        self.wait_idle("the program to take the keys for %s" % " ".join(keysyms))

    def settle(self):
        """After a key that changes a dialog's page or focus: waits until the
        program has handled it and laid out what it changed."""
        self.wait_idle("the program to handle the keys sent")

    def type(self, text):
        """Types text key by key; a line break is the Return key."""
        for i, line in enumerate(text.split("\n")):
            if i:
                self.key("Return")
            if line:
                self._x(["xdotool", "type", "--delay", "25", "--", line])

    def popups(self):
        return [w for w, _ in self.windows() if self.is_popup(w)]

    def show_menu(self, key, what, timeout=120):
        """Opens a menu by its accelerator and returns the menus that show. A key that reached the program while its window was
        not yet ready for keys is lost: once the program is idle with no menu
        showing, the key is sent again."""
        deadline = _now() + timeout * self.slow
        while True:
            self.wait_idle("the program to be ready for %s" % key, max(1, (deadline - _now()) / self.slow))
            if not self.popups():
                self.key(key)
            try:
                return self.wait_for(lambda: self.popups(), what, 5)
            except RoadFailure:
                if _now() > deadline:
                    raise
                print("      no menu after %s yet; the program is asked again once idle" % key)

    def menu(self, *keys):
        """Opens a menu by its accelerator and walks it: menu("alt+f", "d", "a").
        Each key but the last opens a menu level; waits for it to show."""
        for i, k in enumerate(keys):
            if i == 0 and len(keys) > 1:
                self.show_menu(k, "the menu after %s" % k)
                continue
            if i == 0:
                self.wait_idle("the program to be ready for %s" % k)
            before = len(self.popups())
            self.key(k)
            if i < len(keys) - 1:
                self.wait_for(lambda: len(self.popups()) > before, "the menu after %s" % k, 30)
        self.wait_for(lambda: not self.popups(), "the menus to close", 30)

    def menu_width(self, key):
        """The width of the menu an accelerator opens (then closed again): a
        menu is as wide as its widest caption."""
        popup = self.show_menu(key, "the menu after %s" % key)[0]
        width = self.geometry(popup)[2]
        self.key("Escape", "Escape")
        self.wait_for(lambda: not self.popups(), "the menus to close", 30)
        return width

    def click(self, x, y, button=1):
        self._x(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])

    def drag(self, start, end, steps=8):
        """A real mouse drag: press, several moves, release."""
        (x0, y0), (x1, y1) = start, end
        self._x(["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", "1"])
        for i in range(1, steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self._x(["xdotool", "mousemove", "--sync", str(x), str(y)])
            time.sleep(0.03)
        time.sleep(0.1)
        self._x(["xdotool", "mouseup", "1"])

    def clipboard(self, selection="clipboard"):
        """The clipboard's text; with selection="primary", the primary selection's."""
        return self._x(["xclip", "-o", "-selection", selection], check=False, timeout=10)

    def set_clipboard(self, text, selection="clipboard"):
        # xclip stays behind to serve the selection; it is ended with the road.
        p = subprocess.Popen(["xclip", "-i", "-selection", selection, "-quiet"], env=self.xenv,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._started.append(p)
        p.stdin.write(text.encode())
        p.stdin.close()
        self.wait_for(lambda: self.clipboard(selection) == text, "the %s to hold the text" % selection, 30)

    def dismiss_error(self, timeout=60):
        """Waits for a message box ("Quillmaker") that reports an error, closes
        it with Return and gives what the program logged of it in error.log."""
        before = len(self.error_log())
        self.wait_window(r"^Quillmaker$", timeout)
        self.key("Return")
        self.wait_gone(r"^Quillmaker$")
        try:
            self.wait_for(lambda: len(self.error_log()) > before, "the error in error.log", 5)
        except RoadFailure:
            return ""
        return self.error_log()[before:].strip().strip('"')

    # ---- screen ----

    def screenshot(self, path):
        """Saves the whole screen as PNG (xwd, converted here)."""
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.xenv, stdout=subprocess.PIPE,
                             timeout=30).stdout
        width, height, pixels = _decode_xwd(raw)
        rows = b"".join(b"\x00" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)

    def pixels(self):
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.xenv, stdout=subprocess.PIPE,
                             timeout=30).stdout
        return _decode_xwd(raw)

    def selected_row(self, x0, x1, y0, y1):
        """The middle of the highlighted row between those bounds: where a tree
        shows its selected item. Locates the item only; results are never read
        from the screen."""
        width, height, px = self.pixels()

        def highlighted(x, y):
            i = (y * width + x) * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            return b > 150 and r < 90 and 100 < g < 180
        ys = [y for y in range(y0, y1) if sum(highlighted(x, y) for x in range(x0, x1, 4)) > (x1 - x0) // 8]
        if not ys:
            raise RoadFailure("no highlighted row in the tree")
        # The first run of highlighted lines.
        run = [ys[0]]
        for y in ys[1:]:
            if y != run[-1] + 1:
                break
            run.append(y)
        return (run[0] + run[-1]) // 2

    # ---- checks ----

    def check(self, name, ok, detail=""):
        """A check of the road; a failure is recorded and the road goes on."""
        fault = known_faults.KNOWN.get(name)
        if fault is not None:
            if ok:
                self.failures.append("%s: passes now, but is listed as a known fault (%s); take it off the "
                                     "list in known_faults.py" % (name, fault))
                print("UNEXPECTED PASS  %s" % name)
            else:
                self.known_seen.append(name)
                print("KNOWN FAULT  %s: %s (%s)" % (name, fault, detail))
            return ok
        if ok:
            print("ok    %s" % name)
        else:
            self.failures.append("%s: %s" % (name, detail))
            print("FAIL  %s: %s" % (name, detail))
        return ok

    def require(self, name, ok, detail=""):
        """A check the rest of the road depends on."""
        if not self.check(name, ok, detail) and name not in known_faults.KNOWN:
            raise RoadFailure("stopped after %s" % name)
        return ok

    def error_log(self):
        path = os.path.join(self.data, "error.log")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_file(self, path, timeout=120):
        self.wait_for(lambda: os.path.isfile(path) and os.path.getsize(path) > 0, "the file %s" % path, timeout)
        return read_bytes(path)

    def unnamed_file_in(self, folder):
        """The size of a file the program writes in the folder that has no
        name yet (the new version of a file it saves or prints, an unnamed
        O_TMPFILE that no listing shows); None while it writes none."""
        prefix = os.path.realpath(folder) + "/#"
        fds = "/proc/%d/fd" % self.proc.pid
        try:
            entries = os.listdir(fds)
        except OSError:
            return None
        for fd in entries:
            try:
                target = os.readlink(os.path.join(fds, fd))
                if target.startswith(prefix) and target.endswith(" (deleted)"):
                    return os.stat(os.path.join(fds, fd)).st_size
            except OSError:
                pass
        return None

    def generate(self, qol, vexa, qtl, tmpl):
        """What the code writer gives for a saved data object and template."""
        r = subprocess.run([self.code_writer, qol, vexa, qtl, tmpl], env=self.program_env(),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120 * self.slow)
        if r.returncode != 0:
            raise RoadFailure("the code writer failed: %s" % r.stderr.decode(errors="replace"))
        return r.stdout

    def wizard_to_outputs(self, downs=(1, 1), activate=True):
        """Tools > Generate Code Wizard: in each tree the node `downs` steps
        below the top is checked (1, the tree's root: every data object, or
        every template); returns on the outputs' step. Without `activate` the
        menu is asked of the window that has the keys as it is."""
        if activate:
            self.activate(self.main)
        self.menu("alt+t", "w")
        self.wait_window(r"^Generate Code Wizard$")
        for down in downs:
            # Next leaves the keys in the new step's tree.
            self.key(*(["Down"] * down), "space", "alt+n")
            self.settle()

    def wizard_files_into(self, out):
        """On the wizard's outputs' step: not the program's window, but files,
        into `out`; Finish."""
        self.key("alt+m", "alt+d")
        self.settle()
        self.key("Tab", "ctrl+a")
        self.type(out)
        self.settle()
        self.key("alt+f")

    def wizard_into_folder(self, out):
        """Tools > Generate Code Wizard over every data object and every
        template, files only, into `out`, a folder not there yet, which the
        program offers to make; returns once the run has begun."""
        self.wizard_to_outputs()
        self.wizard_files_into(out)
        self.wait_window(r"^Quillmaker$")
        self.key("Return")

    def settings(self):
        path = os.path.join(self.home, ".config", "Trevonic.Quillmaker", "Version1.ini")
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def _decode_xwd(raw):
    """Width, height and RGB bytes of a 32-bit ZPixmap xwd dump (what Xvfb at depth 24 gives)."""
    (header_size, _version, _format, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _map_entries,
     ncolors, _ww, _wh, _wx, _wy, _bw) = struct.unpack(">25I", raw[:100])
    step = bits_per_pixel // 8
    if step not in (3, 4) or (red_mask, green_mask, blue_mask) != (0xff0000, 0xff00, 0xff):
        raise RoadFailure("unexpected screen format: %d bits per pixel" % bits_per_pixel)
    start = header_size + ncolors * 12
    body = b"".join(raw[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
                    for y in range(height))
    out = bytearray(width * height * 3)
    # Least significant byte first: B, G, R (, pad).
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    out[0::3] = body[r::step]
    out[1::3] = body[g::step]
    out[2::3] = body[b::step]
    return width, height, bytes(out)


def run(road_function):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--code-writer")
    args = parser.parse_args()
    road = Road(args.program, args.source, args.out, args.code_writer)
    stopped = None
    try:
        road.setup()
        road_function(road)
    except RoadFailure as e:
        stopped = str(e)
    except Exception:
        stopped = traceback.format_exc()
    failed = stopped is not None or road.failures
    if failed:
        try:
            road.screenshot(os.path.join(road.out, "screenshot.png"))
        except Exception as e:
            print("no screenshot: %s" % e)
    road.teardown()
    log = road.error_log()
    if log:
        with open(os.path.join(road.out, "error.log"), "w") as f:
            f.write(log)
    if road.known_seen:
        print("\nknown faults seen (listed in known_faults.py): %s" % ", ".join(road.known_seen))
    if failed:
        print("\nROAD FAILED")
        for f in road.failures:
            print("  - " + f)
        if stopped:
            print("  stopped: " + stopped)
        print("screenshot, program.log, error.log and the work folder are in %s" % road.out)
        sys.exit(1)
    print("\nroad passed")
    # Only a passing road cleans up its work folder.
    shutil.rmtree(road.work, ignore_errors=True)
