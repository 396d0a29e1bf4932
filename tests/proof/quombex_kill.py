#!/usr/bin/env python3
"""QUOMBEX killed while it saves, and QUOMBEX on a full disk.

A whole game is played headless over a long history, so that most of the
run is the save; the program is killed (SIGKILL) at random moments of it.
After every kill the top ten is the old record or the new one, the history
is the old one or the old one with the new line (at most the last line
missing), and the next start plays the game through. A first start, which
makes both files, is killed at each of its file calls in turn (through
strace's fault injection, where strace can trace here): whatever it left,
the next start plays through. Then the same game runs on a small file
system filled to every page short of the room the save needs: the program
either saves whole or reports the full disk, and loses nothing.

usage: quombex_kill.py QUOMBEX GAME_SCRIPT [KILLS]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The run-time library's I/O errors and the MS-DOS errors it passes on.
IO_ERRORS = {2, 3, 4, 5, 6, 12, 25, 29, 30, 100, 101, 102, 103, 104, 105, 106}


def entry(score, name, date):
    e = bytearray(24)
    e[0:2] = score.to_bytes(2, "little", signed=True)
    e[2] = len(name)
    e[3:3 + len(name)] = name.encode()
    e[13] = len(date)
    e[14:14 + len(date)] = date.encode()
    return bytes(e)


OLD_SCORE = b"".join(entry(110 - 10 * k, "P%d" % k, "01/02/87") for k in range(1, 11))


def old_history(lines):
    return b"".join(b"01/02/1987  Old%d  %d\r\n" % (i, 301 + i % 300) for i in range(lines))


class Game:
    def __init__(self, exe, script, history_lines):
        self.exe, self.script = exe, script
        self.old_history = old_history(history_lines)

    def lay(self, folder):
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            os.unlink(os.path.join(folder, name))
        with open(os.path.join(folder, "QUOMBEX.SCO"), "wb") as f:
            f.write(OLD_SCORE)
        with open(os.path.join(folder, "QUOMBEX.HST"), "wb") as f:
            f.write(self.old_history)

    def start(self, folder):
        return subprocess.Popen([self.exe, "--headless", "--script=" + self.script, "--data-dir=" + folder],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def files(self, folder):
        def read(name):
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                return f.read()
        return read("QUOMBEX.SCO"), read("QUOMBEX.HST")


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def check(game, folder, new_score, new_history, what):
    score, history = game.files(folder)
    if score not in (OLD_SCORE, new_score):
        fail("%s: the top ten is neither the old record nor the new one (%s bytes)"
             % (what, None if score is None else len(score)))
    added = new_history[len(game.old_history):]
    lines = added.split(b"\r\n")[:-1]
    whole = [game.old_history + b"".join(l + b"\r\n" for l in lines[:n]) for n in range(len(lines) + 1)]
    if history not in (game.old_history, whole[-1], whole[-2]):
        fail("%s: the history is not whole (%s bytes)" % (what, None if history is None else len(history)))
    # The next start plays through, whatever was left behind.
    p = game.start(folder)
    _, err = p.communicate(timeout=120)
    if p.returncode != 0:
        fail("%s: the next start ended with %d: %s" % (what, p.returncode, err.decode(errors="replace")))
    score, history = game.files(folder)
    if score is None or len(score) != 240 or not history.endswith(added):
        fail("%s: the next start left broken files" % what)


def clean_run(game, folder):
    game.lay(folder)
    began = time.monotonic()
    p = game.start(folder)
    _, err = p.communicate(timeout=120)
    took = time.monotonic() - began
    if p.returncode != 0:
        fail("the clean game ended with %d: %s" % (p.returncode, err.decode(errors="replace")))
    score, history = game.files(folder)
    if score == OLD_SCORE or not history.startswith(game.old_history) or history == game.old_history:
        fail("the clean game saved nothing")
    return score, history, took


def kills(game, work, count):
    folder = os.path.join(work, "kill")
    new_score, new_history, took = clean_run(game, folder)
    rng = random.Random(int(os.environ.get("PROOF_SEED", "1988")))
    during_save = 0
    for i in range(count):
        game.lay(folder)
        p = game.start(folder)
        time.sleep(rng.uniform(0, took))
        p.send_signal(signal.SIGKILL)
        p.wait()
        # A shadow beside the files: the kill came while a file was rewritten.
        if any(name.startswith(".QUOMBEX") for name in os.listdir(folder)):
            during_save += 1
        check(game, folder, new_score, new_history, "kill %d" % (i + 1))
    print("%d kills in a game of %.0f ms, %d of them during a rewrite" % (count, took * 1000, during_save))


def strace_works():
    try:
        r = subprocess.run(["strace", "-o", os.devnull, "true"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    except OSError:
        return False
    return r.returncode == 0


# The calls of a save, each of which a kill may follow or interrupt.
FILE_CALLS = ("openat", "write", "fsync", "close", "rename")


def first_start_kills(game, work):
    """A first start killed at the Nth call of each file call, every N."""
    if not strace_works():
        print("strace cannot trace here: first starts are left to the random kills")
        return
    folder = os.path.join(work, "first")
    shutil.rmtree(folder, ignore_errors=True)
    p = game.start(folder)
    _, err = p.communicate(timeout=120)
    if p.returncode != 0:
        fail("the clean first start ended with %d: %s" % (p.returncode, err.decode(errors="replace")))
    new_score, new_history = game.files(folder)
    empty = bytes(entry(0, " " * 10, " " * 8))
    kills = 0
    for call in FILE_CALLS:
        for n in range(1, 200):
            shutil.rmtree(folder, ignore_errors=True)
            p = subprocess.Popen(["strace", "-f", "-o", os.devnull, "-e", "trace=" + call,
                                  "-e", "inject=%s:signal=KILL:when=%d" % (call, n),
                                  game.exe, "--headless", "--script=" + game.script, "--data-dir=" + folder],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            _, err = p.communicate(timeout=120)
            if p.returncode == 0:
                break  # the game made fewer such calls: every one was a kill point
            kills += 1
            what = "first start killed at %s %d" % (call, n)
            score, history = game.files(folder)
            if score not in (None, empty * 10, new_score):
                fail("%s: the top ten is half made (%d bytes)" % (what, len(score)))
            if history not in (None, b"", new_history):
                fail("%s: the history is half made (%d bytes)" % (what, len(history)))
            p = game.start(folder)
            _, err = p.communicate(timeout=120)
            if p.returncode != 0:
                fail("%s: the next start ended with %d: %s" % (what, p.returncode, err.decode(errors="replace")))
    print("%d first starts killed at their file calls" % kills)


def mount_small(folder, size):
    os.makedirs(folder, exist_ok=True)
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", folder],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


def full_disk(game, work):
    page = os.sysconf("SC_PAGE_SIZE")
    history_pages = (len(game.old_history) + page - 1) // page
    size = (2 * history_pages + 8) * page  # room for the files and their copies, and no more
    folder = os.path.join(work, "small")
    if os.geteuid() != 0 or not mount_small(folder, size):
        print("no small file system can be mounted here: the full disk is left to the seam's short writes")
        return False
    try:
        new_score, new_history, _ = clean_run(game, folder)
        reported = 0
        for free in range(0, history_pages + 4):
            game.lay(folder)
            st = os.statvfs(folder)
            ballast = (st.f_bavail - free) * st.f_frsize
            if ballast > 0:
                with open(os.path.join(folder, "ballast"), "wb") as f:
                    f.write(b"\0" * ballast)
            p = game.start(folder)
            _, err = p.communicate(timeout=120)
            what = "%d pages free" % free
            if p.returncode != 0 and (p.returncode not in IO_ERRORS or b"Runtime error" not in err):
                fail("%s: the game ended with %d: %s" % (what, p.returncode, err.decode(errors="replace")))
            reported += p.returncode != 0
            if os.path.exists(os.path.join(folder, "ballast")):
                os.unlink(os.path.join(folder, "ballast"))
            check(game, folder, new_score, new_history, what)
        print("full disk: %d fill levels, %d reported the full disk" % (history_pages + 4, reported))
        if reported == 0:
            fail("no fill level made the disk full")
    finally:
        subprocess.run(["umount", folder])
    return True


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe, script = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    work = tempfile.mkdtemp(prefix="quombex-kill-")
    try:
        kills(Game(exe, script, 200000), work, count)
        first_start_kills(Game(exe, script, 0), work)
        full_disk(Game(exe, script, 3000), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
