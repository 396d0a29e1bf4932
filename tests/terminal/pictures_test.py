#!/usr/bin/env python3
"""Graphics screens as pictures in a terminal, against the headless PNG of the
same script (scaled by the nearest pixel to the terminal cells' pixels: the
same colours at the same places).

  xterm: a real terminal with sixel graphics (xterm -ti vt340) under Xvfb; the
         picture area of a screenshot of its window. Exit 77 where xterm,
         Xvfb or ImageMagick is missing.
  kitty: a pseudo-terminal that answers the kitty graphics query as kitty
         does, and a small decoder of what the program sends (cursor moves,
         clears, kitty images with their chunks, zlib and deletions).
  blocks: TORVENMARK's title in a terminal without pictures, 80 x 25 and
         200 x 60: its instructions, drawn as graphics, must be there as
         characters on the screen that a small reader of the output keeps.
  bytes: no check; the bytes of each frame (each synchronised update) the
         program sends to a terminal that answers as kitty, as a sixel
         terminal and as one with neither.

usage: pictures_test.py xterm|kitty|blocks|bytes voltrix-pc=EXE voltrix-z100=EXE ...
"""
import base64
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

COLS, ROWS = 80, 32          # the terminal
CELL_W, CELL_H = 10, 20      # xterm's 10x20 font; the pty answers the same
TOLERANCE = 6                # per channel: sixel colours are whole percents
MAX_MISMATCH = 0.01          # of the picture's pixels (the text cursor, the
                             # pointer drawn by the terminal over the cell)

# Each program and a script to the screen it is compared at; {png} is where
# the script writes the picture of that screen. `text`: a text screen,
# which must stay text (no picture sent).
CASES = [
    ("voltrix-pc", "title", "png {png}\nend\n", False),
    ("voltrix-z100", "board",
     "key 2\ntype ann\nkey Enter\ntype bo\nkey Enter\ndice 2 3 4 6 6 2\npng {png}\nend\n", False),
    ("torvenmark", "title", "png {png}\nend\n", False),
    ("torvenmark", "shots",
     "key n\nrandom 0  0 0 0 0  0 0 2 2  0 0 4 4  0 0 6 6  0\nkey 9 1\nrandom 0 0 4\n"
     "key 9 2\nrandom 4 1\nkey 1 1\npng {png}\nend\n", False),
    ("quombex", "dice", "key 1\ntype zoe\nkey Enter\nkey Enter\ndice 1 2 3 4 5\npng {png}\nend\n", True),
]


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def skip(what):
    print("SKIPPED: " + what)
    sys.exit(77)


def read_rgb(path, crop=None):
    """Width, height and the RGB bytes of a picture, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = map(int, size.stdout.split())
    args = ["convert", path]
    if crop:
        cw, ch, cx, cy = crop
        args += ["-crop", "%dx%d+%d+%d" % (cw, ch, cx, cy), "+repage"]
        w, h = cw, ch
    data = subprocess.run(args + ["-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    if len(data) != w * h * 3:
        fail("%s: %d bytes of RGB for %d x %d" % (path, len(data), w, h))
    return w, h, data


def scaled(frame, width, height):
    """The frame scaled by the machine pixel under each pixel's middle."""
    fw, fh, data = frame
    out = bytearray(width * height * 3)
    xs = [(2 * x + 1) * fw // (2 * width) for x in range(width)]
    for y in range(height):
        sy = (2 * y + 1) * fh // (2 * height)
        row = data[sy * fw * 3:(sy + 1) * fw * 3]
        o = y * width * 3
        for x, sx in enumerate(xs):
            out[o + 3 * x:o + 3 * x + 3] = row[3 * sx:3 * sx + 3]
    return bytes(out)


def picture_area():
    """Where the picture lies: 80 columns, as many rows as 4:3 makes them,
    the last row left free; in the middle of the terminal. Pixels."""
    rows = min(round(COLS * CELL_W * 3 / 4 / CELL_H), ROWS - 1)
    col, row = (COLS - 80) // 2, (ROWS - rows) // 2
    return col * CELL_W, row * CELL_H, 80 * CELL_W, rows * CELL_H


def compare(name, seen, expected, width, height):
    bad = 0
    for i in range(0, width * height * 3, 3):
        if any(abs(seen[i + k] - expected[i + k]) > TOLERANCE for k in range(3)):
            bad += 1
    share = bad / (width * height)
    print("%s: %d of %d pixels differ (%.3f %%)" % (name, bad, width * height, 100 * share))
    if share > MAX_MISMATCH:
        return False
    return True


def headless(exe, script, png, data):
    with open(script, "w") as f:
        f.write(CASE_SCRIPT[script].format(png=png))
    subprocess.run([exe, "--headless", "--seed=1", "--script=" + script, "--data-dir=" + data],
                   capture_output=True, timeout=60)
    if not os.path.exists(png):
        fail("%s wrote no PNG for %s" % (exe, script))


CASE_SCRIPT = {}


def prepare(work, programs):
    """The scripts of every case and their headless pictures."""
    runs = []
    for program, name, script, text in CASES:
        if program not in programs:
            continue
        key = "%s-%s" % (program, name)
        data = os.path.join(work, key + "-data")
        os.makedirs(data, exist_ok=True)
        expected = os.path.join(work, key + "-expected.png")
        seen = os.path.join(work, key + "-seen.png")
        path = os.path.join(work, key + ".txt")
        CASE_SCRIPT[path] = script
        headless(programs[program], path, expected, data)
        live = os.path.join(work, key + "-live.txt")
        with open(live, "w") as f:
            f.write(script.format(png=seen))
        runs.append((key, programs[program], live, expected, seen, data, text))
    return runs


def wait_for(path, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return True
        time.sleep(0.05)
    return False


# ---------------------------------------------------------------- xterm

def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    end = time.time() + 20
    while not number.endswith(b"\n") and time.time() < end:
        ready, _, _ = select.select([r], [], [], 1)
        if ready:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        skip("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def run_xterm(runs):
    for tool in ("xterm", "Xvfb", "import", "convert", "identify"):
        if not shutil.which(tool):
            skip("%s is missing (./dev test installs xterm, xvfb, imagemagick)" % tool)
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("VOLTRIX_GRAPHICS", None)
    ok = True
    try:
        for key, exe, script, expected, seen, data, text in runs:
            if text:
                continue  # a text screen is text in xterm's own font
            term = subprocess.Popen(
                ["xterm", "-ti", "vt340", "-fn", "10x20", "-geometry", "%dx%d+0+0" % (COLS, ROWS), "-b", "0", "-bw", "0",
                 "-bg", "black", "-fg", "white", "+sb", "-e", exe, "--terminal", "--seed=1", "--hold",
                 "--script=" + script, "--data-dir=" + data], env=env)
            try:
                if not wait_for(seen, 60):
                    fail("%s: the program in xterm never reached its screen" % key)
                time.sleep(1.5)  # the last frame out, and xterm's drawing of it
                shot = os.path.join(os.path.dirname(seen), key + "-xterm.png")
                subprocess.run(["import", "-display", display, "-window", "root", shot], check=True, env=env)
            finally:
                term.terminate()
                term.wait(10)
            x, y, w, h = picture_area()
            got = read_rgb(shot, (w, h, x, y))[2]
            want = scaled(read_rgb(expected), w, h)
            ok = compare(key + " (xterm, sixel)", got, want, w, h) and ok
    finally:
        xvfb.terminate()
        xvfb.wait(10)
    return ok


# ---------------------------------------------------------------- kitty

class Kitty:
    """What a kitty terminal would show: a canvas of the terminal's pixels,
    images placed at the cursor, the newest on top."""

    def __init__(self, kind="kitty"):
        self.kind = kind   # what the terminal answers as: kitty, sixel, blocks
        self.images = {}   # id: (col, row, width, height, rgb)
        self.row = self.col = 0
        self.pending = b""
        self.chunks = None  # the keys and payload of an image still coming
        self.answers = b""
        self.placed = 0

    def feed(self, data):
        self.pending += data
        while True:
            m = re.search(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|_G[^\x1b]*\x1b\\|P[^\x1b]*\x1b\\)", self.pending)
            if not m:
                # keep a sequence that has begun
                at = self.pending.rfind(b"\x1b")
                self.pending = self.pending[at:] if at >= 0 and len(self.pending) - at < 1 << 20 else b""
                return
            self.sequence(m.group(0))
            self.pending = self.pending[m.end():]

    def sequence(self, seq):
        if seq.startswith(b"\x1b_G"):
            return self.graphics(seq[3:-2])
        if seq.startswith(b"\x1bP"):
            if self.kind != "sixel":
                fail("a sixel image sent to a terminal without sixel")
            return
        body, final = seq[2:-1], seq[-1:]
        if final == b"H":
            r, _, c = body.partition(b";")
            self.row, self.col = int(r or 1) - 1, int(c or 1) - 1
        elif final == b"J" and body == b"2":
            self.images.clear()
        elif final == b"c" and body == b"":
            self.answers += b"\x1b[?62;4;22c" if self.kind == "sixel" else b"\x1b[?62;22c"
        elif final == b"t" and body == b"16":
            self.answers += b"\x1b[6;%d;%dt" % (CELL_H, CELL_W)

    def graphics(self, body):
        keys_part, _, payload = body.partition(b";")
        keys = dict(kv.split(b"=", 1) for kv in keys_part.split(b",") if b"=" in kv)
        if keys.get(b"a") == b"q":
            if self.kind == "kitty":
                self.answers += b"\x1b_Gi=%s;OK\x1b\\" % keys.get(b"i", b"0")
            return
        if self.kind != "kitty":
            fail("a kitty image sent to a terminal without kitty graphics")
        if keys.get(b"a") == b"d":
            if keys.get(b"d") in (b"A", b"a"):
                self.images.clear()
            elif keys.get(b"d") in (b"I", b"i"):
                self.images.pop(int(keys[b"i"]), None)
            return
        if self.chunks is None:
            if keys.get(b"q") != b"2":
                fail("an image that asks for answers: %r" % keys_part)
            self.chunks = [keys, b"", self.col, self.row]
        elif set(keys) - {b"m", b"q"}:
            fail("a later chunk with keys of its own: %r" % keys_part)
        if len(payload) > 4096:
            fail("a chunk of %d bytes" % len(payload))
        self.chunks[1] += payload
        if keys.get(b"m") == b"1":
            return
        first, data, col, row = self.chunks
        self.chunks = None
        raw = base64.b64decode(data)
        if first.get(b"o") == b"z":
            raw = zlib.decompress(raw)
        w, h = int(first[b"s"]), int(first[b"v"])
        if first.get(b"f") != b"24" or len(raw) != w * h * 3:
            fail("an image of %d bytes for %d x %d, format %r" % (len(raw), w, h, first.get(b"f")))
        if first.get(b"C") != b"1":
            fail("an image that moves the cursor")
        self.images[int(first[b"i"])] = (col, row, w, h, raw)
        self.placed += 1

    def canvas(self):
        out = bytearray(COLS * CELL_W * ROWS * CELL_H * 3)
        pitch = COLS * CELL_W * 3
        for _, (col, row, w, h, raw) in sorted(self.images.items()):
            x0, y0 = col * CELL_W, row * CELL_H
            for y in range(h):
                if y0 + y >= ROWS * CELL_H:
                    break
                at = (y0 + y) * pitch + x0 * 3
                line = raw[y * w * 3:(y + 1) * w * 3][:pitch - x0 * 3]
                out[at:at + len(line)] = line
        return bytes(out)


class Cells:
    """The characters a terminal shows: cursor moves, clears, UTF-8 text."""

    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.lines = [[" "] * cols for _ in range(rows)]
        self.row = self.col = 0
        self.pending = b""

    def feed(self, data):
        text = self.pending + data
        i = 0
        while i < len(text):
            if text[i] == 0x1b:
                m = re.match(rb"\x1b(\[[0-9;?<=>]*[ -/]*[@-~]|_G[^\x1b]*\x1b\\|[^\[_])", text[i:])
                if not m:
                    break
                seq = m.group(0)
                if seq.endswith(b"H") and seq.startswith(b"\x1b["):
                    r, _, c = seq[2:-1].partition(b";")
                    self.row, self.col = int(r or 1) - 1, int(c or 1) - 1
                elif seq == b"\x1b[2J":
                    self.lines = [[" "] * self.cols for _ in range(self.rows)]
                i += len(seq)
                continue
            lead = text[i]
            size = 1 if lead < 0x80 else 2 if lead < 0xe0 else 3 if lead < 0xf0 else 4
            if i + size > len(text):
                break
            if lead >= 0x20 and 0 <= self.row < self.rows and 0 <= self.col < self.cols:
                self.lines[self.row][self.col] = text[i:i + size].decode("utf-8", "replace")
                self.col += 1
            i += size
        self.pending = text[i:]

    def words(self):
        """Each row's printable ASCII, the blanks and blocks between left out."""
        return ["".join(ch for ch in line if "!" <= ch <= "~") for line in self.lines]


def run_blocks(programs):
    if "torvenmark" not in programs:
        skip("torvenmark was not built")
    want = ["Object:Locateandsinkthe", "hiddenshipsonthegrid", "Ashipmaybe1to", "6unitslong"]
    ok = True
    with tempfile.TemporaryDirectory(prefix="blocks-") as work:
        script = os.path.join(work, "title.txt")
        with open(script, "w") as f:
            f.write("end\n")
        for cols, rows in ((80, 25), (200, 60)):
            master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            env = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy")
            env.pop("VOLTRIX_GRAPHICS", None)
            env.pop("VOLTRIX_BLOCKS", None)
            proc = subprocess.Popen([programs["torvenmark"], "--terminal", "--script=" + script, "--data-dir=" + work],
                                    stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
            os.close(slave)
            screen = Cells(cols, rows)
            end = time.time() + 3
            while time.time() < end:
                if select.select([master], [], [], 0.05)[0]:
                    try:
                        chunk = os.read(master, 65536)
                    except OSError:
                        break
                    if b"\x1b[c" in chunk:
                        os.write(master, b"\x1b[?62;22c")
                    screen.feed(chunk)
            proc.send_signal(signal.SIGTERM)
            proc.wait(10)
            os.close(master)
            text = "\n".join(screen.words())
            missing = [line for line in want if line not in text]
            print("%d x %d: %s" % (cols, rows, "the instructions read" if not missing else "missing %r" % missing))
            ok = ok and not missing
    return ok


def run_pty(exe, script, seen, data, kind):
    """The program in a pseudo-terminal that answers as `kind`; the decoder,
    the bytes of each frame, and whether the screen was reached."""
    if os.path.exists(seen):
        os.remove(seen)
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, COLS * CELL_W, ROWS * CELL_H))
    env = dict(os.environ, TERM="xterm-kitty" if kind == "kitty" else "xterm-256color", SDL_AUDIODRIVER="dummy")
    env.pop("VOLTRIX_GRAPHICS", None)
    env.pop("DISPLAY", None)
    proc = subprocess.Popen([exe, "--terminal", "--seed=1", "--hold", "--script=" + script, "--data-dir=" + data],
                            stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True)
    os.close(slave)
    term = Kitty(kind)
    sent = 0
    stream = bytearray()
    end = time.time() + 60
    settle = None
    while time.time() < end:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            sent += len(chunk)
            stream += chunk
            term.feed(chunk)
            if term.answers:
                os.write(master, term.answers)
                term.answers = b""
        if settle is None and os.path.exists(seen) and os.path.getsize(seen) > 0:
            settle = time.time() + 1.0
        if settle is not None and time.time() >= settle:
            break
    shown = term.canvas()  # before the program goes, and its images with it
    proc.send_signal(signal.SIGTERM)
    try:
        while select.select([master], [], [], 0.2)[0]:
            term.feed(os.read(master, 65536))
    except OSError:
        pass
    proc.wait(10)
    os.close(master)
    frames = [len(f) + 8 for f in bytes(stream).split(b"\x1b[?2026h")[1:]]
    if kind == "kitty" and term.images:
        fail("%s: kitty images left behind after the program" % os.path.basename(exe))
    return term, shown, sent, frames, settle is not None


def run_kitty(runs):
    ok = True
    for key, exe, script, expected, seen, data, text in runs:
        term, canvas, sent, _, reached = run_pty(exe, script, seen, data, "kitty")
        if not reached:
            fail("%s: the program in the pty never reached its screen" % key)
        if text:
            if term.placed or term.images:
                fail("%s: a text screen sent as a picture" % key)
            print("%s: a text screen, sent as text (%d bytes)" % (key, sent))
            continue
        x, y, w, h = picture_area()
        pitch = COLS * CELL_W * 3
        got = b"".join(canvas[(y + r) * pitch + x * 3:(y + r) * pitch + (x + w) * 3] for r in range(h))
        want = scaled(read_rgb(expected), w, h)
        ok = compare("%s (kitty, %d images, %d bytes)" % (key, term.placed, sent), got, want, w, h) and ok
    return ok


def run_bytes(runs):
    """Bytes a frame: the first (it draws it all), and those after it."""
    for key, exe, script, expected, seen, data, text in runs:
        for kind in ("kitty", "sixel", "blocks"):
            _, _, sent, frames, reached = run_pty(exe, script, seen, data, kind)
            if not reached:
                fail("%s: the program in the pty never reached its screen" % key)
            rest = sorted(frames[1:])
            print("%-20s %-6s %3d frames, %7d bytes: first %6d, then median %6d, largest %6d" % (
                key, kind, len(frames), sent, frames[0] if frames else 0,
                rest[len(rest) // 2] if rest else 0, rest[-1] if rest else 0))
    return True


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("xterm", "kitty", "blocks", "bytes"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if sys.argv[1] == "blocks":
        if not run_blocks(dict(arg.split("=", 1) for arg in sys.argv[2:])):
            fail("TORVENMARK's instructions cannot be read in blocks")
        print("all instructions read")
        return
    if not shutil.which("convert") or not shutil.which("identify"):
        skip("ImageMagick is missing (./dev test installs imagemagick)")
    programs = dict(arg.split("=", 1) for arg in sys.argv[2:])
    with tempfile.TemporaryDirectory(prefix="pictures-") as work:
        runs = prepare(work, programs)
        ok = {"xterm": run_xterm, "kitty": run_kitty, "bytes": run_bytes}[sys.argv[1]](runs)
        if not ok:
            keep = os.environ.get("VOLTRIX_KEEP")
            if keep:
                shutil.copytree(work, keep, dirs_exist_ok=True)
            fail("a picture differs from the headless one (VOLTRIX_KEEP=DIR keeps them)")
    print("all pictures match")


if __name__ == "__main__":
    main()
