#!/usr/bin/env python3
"""Signals at the terminal front end: every program is started in a pseudo
terminal and sent SIGINT, SIGTERM, SIGHUP or SIGQUIT (it must end by that
signal), SIGTSTP then SIGCONT (it must give the terminal back while stopped
and take it again after), and a storm of SIGWINCH from resizes of every kind
(it must go on running). Each time the terminal's modes must be the ones it
had before the program, and the program's last bytes must leave the
alternate screen with the cursor shown.

usage: terminal_signals.py PROGRAM...
"""
import fcntl
import os
import pty
import random
import signal
import struct
import sys
import termios
import threading
import time

ENTER = b"\x1b[?1049h"
LEAVE = b"\x1b[?1049l"
SHOW_CURSOR = b"\x1b[?25h"


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


class Session:
    """One program in a pseudo terminal of its own, its output drained."""

    def __init__(self, exe, data):
        self.master, self.slave = pty.openpty()
        self.resize(25 + 1, 80)
        self.modes = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.lock = threading.Lock()
        # A session leader of our own holds the terminal and waits; the program
        # runs in a foreground group of that session below it, so that a stop
        # really stops it (an orphaned group is never stopped).
        report_r, report_w = os.pipe()
        self.leader = os.fork()
        if self.leader == 0:
            os.close(report_r)
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            child = os.fork()
            if child == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                os.tcsetpgrp(self.slave, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.closerange(3, 256)
                os.environ["TERM"] = "xterm-256color"
                import resource
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                os.execv(exe, [exe, "--terminal", "--hold=0", "--data-dir=" + data])
            os.write(report_w, b"%d\n" % child)
            _, status = os.waitpid(child, 0)
            os.write(report_w, b"%d\n" % status)
            os._exit(0)
        os.close(report_w)
        self.report = os.fdopen(report_r, "rb")
        self.pid = int(self.report.readline())
        self.reader = threading.Thread(target=self.drain, daemon=True)
        self.reader.start()

    def drain(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def resize(self, rows, cols):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def seen(self):
        with self.lock:
            return bytes(self.output)

    def wait_for(self, what, after=0, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            at = self.seen().find(what, after)
            if at >= 0:
                return at
            time.sleep(0.01)
        return -1

    def settle(self, quiet=0.3, timeout=10.0):
        """Until the program has written nothing for `quiet` seconds: at a wait."""
        end = time.monotonic() + timeout
        last, since = len(self.seen()), time.monotonic()
        while time.monotonic() < end and time.monotonic() - since < quiet:
            time.sleep(0.02)
            now = len(self.seen())
            if now != last:
                last, since = now, time.monotonic()

    def until(self, condition, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return True
            time.sleep(0.01)
        return condition()

    def state(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return "gone"

    def restored(self, what):
        if termios.tcgetattr(self.slave) != self.modes:
            fail(what + ": the terminal's modes were not restored")

        def left():  # what the program wrote last may still be on its way
            out = self.seen()
            tail = out[out.rfind(ENTER):]
            return LEAVE in tail and SHOW_CURSOR in tail
        if not self.until(left, 5.0):
            out = self.seen()
            fail(what + ": the alternate screen was not left with the cursor shown; last bytes %r" % out[-120:])

    def ended_by(self, sig, what):
        ready = [False]

        def status():
            line = self.report.readline()
            ready[0] = True
            return int(line) if line else None

        result = []
        t = threading.Thread(target=lambda: result.append(status()), daemon=True)
        t.start()
        t.join(20)
        if not ready[0]:
            os.kill(self.pid, signal.SIGKILL)
            t.join()
            os.waitpid(self.leader, 0)
            fail(what + ": still running")
        os.waitpid(self.leader, 0)
        code = result[0]
        if code is None or not os.WIFSIGNALED(code) or os.WTERMSIG(code) != sig:
            fail("%s: ended with status %s, not by the signal" % (what, code))

    def close(self):
        os.close(self.slave)
        os.close(self.master)


def start(exe, data, what):
    s = Session(exe, data)
    if s.wait_for(ENTER) < 0:
        os.kill(s.pid, signal.SIGKILL)
        os.waitpid(s.leader, 0)
        fail(what + ": the program never took the terminal")
    s.settle()
    return s


def fatal(exe, data, name):
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        what = "%s %s" % (name, sig.name)
        s = start(exe, data, what)
        os.kill(s.pid, sig)
        s.ended_by(sig, what)
        s.restored(what)
        s.close()


def stop_and_continue(exe, data, name):
    what = name + " SIGTSTP/SIGCONT"
    s = start(exe, data, what)
    for round_ in range(3):
        mark = len(s.seen())
        os.kill(s.pid, signal.SIGTSTP)
        if s.wait_for(LEAVE, mark) < 0:
            fail(what + ": the terminal was not given back on stop")
        if not s.until(lambda: s.state() == "T"):
            fail("%s: not stopped (%s)" % (what, s.state()))
        if termios.tcgetattr(s.slave) != s.modes:
            fail(what + ": the terminal's modes while stopped are not the user's")
        mark = len(s.seen())
        os.kill(s.pid, signal.SIGCONT)
        if s.wait_for(ENTER, mark) < 0:
            fail(what + ": the terminal was not taken again on continue")
        if not s.until(lambda: s.state() in ("S", "R")):
            fail("%s: not running after continue (%s)" % (what, s.state()))
        s.settle()
    os.kill(s.pid, signal.SIGTERM)
    s.ended_by(signal.SIGTERM, what)
    s.restored(what)
    s.close()


def resize_storm(exe, data, name):
    what = name + " SIGWINCH storm"
    s = start(exe, data, what)
    rng = random.Random(1988)
    sizes = [(25, 80), (26, 80), (10, 20), (1, 1), (24, 79), (60, 200), (0, 0)]
    for i in range(500):
        rows, cols = sizes[i % len(sizes)] if i % 3 else (rng.randint(0, 120), rng.randint(0, 300))
        s.resize(rows, cols)
        os.kill(s.pid, signal.SIGWINCH)
        if i % 50 == 0:
            time.sleep(0.01)
    s.resize(26, 80)
    os.kill(s.pid, signal.SIGWINCH)
    s.settle()
    if s.state() not in ("S", "R"):
        fail("%s: the program is %s after the storm" % (what, s.state()))
    os.kill(s.pid, signal.SIGTERM)
    s.ended_by(signal.SIGTERM, what)
    s.restored(what)
    s.close()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    import shutil
    import tempfile
    data = tempfile.mkdtemp(prefix="terminal-signals-")
    try:
        for exe in sys.argv[1:]:
            name = os.path.basename(exe)
            fatal(exe, data, name)
            stop_and_continue(exe, data, name)
            resize_storm(exe, data, name)
            print("%s: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP/SIGCONT and 500 SIGWINCH: terminal restored" % name)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
