#!/usr/bin/env python3
"""The web pages in real browsers: builds the site with emscripten, opens
each program's page in headless Chromium and headless Firefox, plays a
scripted game through real key and mouse events (in Chromium also through
taps on a touch screen and the keys under it), and compares the canvas with
the headless PNG of the same script, pixel for pixel; a run of pages in one
browser profile shows that a program's files survive a reload. A browser that
is not installed is skipped with a line that says so; exit 77 (skipped)
without emscripten or without either browser. --figures measures the page in
Chromium instead (sizes, first frame, processor use at rest)."""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 7
# The same start on both sides; the page's clock then runs in real time.
START = {"seed": str(SEED), "date": "1988-04-05", "time": "12:00:00"}

# The games: a name, the program, then the scripts played one after another in one
# browser profile (and in one data folder headless); the last one's final
# screen is compared. A case runs when its program is built.
CASES = [
    ("voltrix-pc", "voltrix-pc", ["voltrix-pc.txt"]),
    ("voltrix-z100", "voltrix-z100", ["voltrix-z100.txt"]),
    ("torvenmark", "torvenmark", ["torvenmark.txt"]),
    ("quombex, the top ten after a reload", "quombex", ["quombex-first.txt", "quombex-second.txt"]),
]

QUIET_MS = 250  # the program has waited for input this long with nothing happening


# ------------------------------------------------------------------ pictures

def read_png(path):
    """(width, height, RGB rows) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    at, idat, width = 8, b"", 0
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "%s: depth %d colour %d" % (path, depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prior[i]
            c = prior[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = cur
        rows.append(bytes(cur) if channels == 3 else bytes(v for i, v in enumerate(cur) if i % 4 != 3))
    return width, height, rows


CANVAS_PIXELS = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return [c.width, c.height, page_size(), btoa(s)];
})()""".replace("page_size()", "[Module.page.width, Module.page.height]")


def compare_canvas(b, png):
    """None when the canvas shows the PNG exactly, each machine pixel a
    uniform block of canvas pixels; else what differs."""
    cw, ch, (mw, mh), data = b.js(CANVAS_PIXELS)
    rgba = base64.b64decode(data)
    width, height, rows = read_png(png)
    if (mw, mh) != (width, height):
        return "the machine's frame is %dx%d on the page, %dx%d in the PNG" % (mw, mh, width, height)
    if cw % width or ch % height:
        return "the canvas %dx%d is no whole multiple of the frame %dx%d" % (cw, ch, width, height)
    kx, ky = cw // width, ch // height
    wrong = []
    for y in range(ch):
        row = rows[y // ky]
        base = y * cw * 4
        for x in range(cw):
            i = base + x * 4
            want = row[(x // kx) * 3:(x // kx) * 3 + 3]
            if rgba[i:i + 3] != want:
                wrong.append((x // kx, y // ky, tuple(rgba[i:i + 3]), tuple(want)))
                break
    if wrong:
        x, y, got, want = wrong[0]
        return "%d canvas rows differ; the first at machine pixel %d,%d: %s, the PNG has %s" % (
            len(wrong), x, y, got, want)
    return None


# ------------------------------------------------------------------ scripts

NAMED = {
    "Enter": ("Enter", "Enter", 13), "Space": (" ", "Space", 32), "Esc": ("Escape", "Escape", 27),
    "Backspace": ("Backspace", "Backspace", 8), "Tab": ("Tab", "Tab", 9),
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35), "PgUp": ("PageUp", "PageUp", 33),
    "PgDn": ("PageDown", "PageDown", 34), "Ins": ("Insert", "Insert", 45), "Del": ("Delete", "Delete", 46),
    "KP.": (".", "NumpadDecimal", 110), "KP-": ("-", "NumpadSubtract", 109),
    "KPEnter": ("Enter", "NumpadEnter", 13), "Break": ("Pause", "Pause", 19),
}
NAMED.update({"F%d" % n: ("F%d" % n, "F%d" % n, 111 + n) for n in range(1, 13)})
NAMED.update({"KP%d" % n: (str(n), "Numpad%d" % n, 96 + n) for n in range(10)})
MODIFIERS = {"Alt-": 1, "Ctrl-": 2, "Shift-": 8}


def key_event(name):
    """(key, code, virtual key, modifiers) of a script's key name."""
    mods = 0
    while True:
        for prefix, bit in MODIFIERS.items():
            if name.startswith(prefix) and len(name) > len(prefix):
                mods |= bit
                name = name[len(prefix):]
                break
        else:
            break
    if name in NAMED:
        key, code, vk = NAMED[name]
        if name == "Break":
            mods |= 2
        return key, code, vk, mods
    if len(name) != 1:
        raise ValueError("no key " + name)
    if name.isalpha():
        if name.isupper():
            mods |= 8
        key = name.upper() if mods & 8 else name.lower()
        return key, "Key" + name.upper(), ord(name.upper()), mods
    if name.isdigit():
        return name, "Digit" + name, ord(name), mods
    return name, "", 0, mods


def events(path):
    """The script's input as (kind, value) steps: ('key', name), ('click',
    (button, x, y)), ('wait', ms); dumps and comments are left to headless."""
    steps = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        words = line.split()
        if not words or words[0].startswith("#") or words[0] == "screen":
            continue
        if words[0] == "png":
            steps.append(("png", words[1]))
            continue
        if words[0] == "end":
            break
        if words[0] == "key":
            steps += [("key", w) for w in words[1:]]
        elif words[0] == "type":
            steps += [("key", "Space" if c == " " else c) for c in line[5:]]
        elif words[0] == "wait":
            steps.append(("wait", int(words[1])))
        elif words[0] in ("click", "cell"):
            x, y = int(words[2]), int(words[3])
            if words[0] == "cell":
                x, y = 8 * (x - 1) + 4, 9 * (y - 1) + 4
            steps.append(("click", (words[1], x, y)))
        else:
            raise ValueError("%s:%d: the page is played with keys, clicks and waits only, not '%s'"
                             % (path, number, words[0]))
    return steps


def press(b, name):
    """A key by its script name, as the keyboard gives it."""
    if isinstance(b, browser.Firefox):
        b.press(name)
    else:
        b.key(*key_event(name))


def click(b, button, x, y):
    """A click of the mouse at a machine pixel of the screen."""
    px, py = screen_point(b, x, y)
    if isinstance(b, browser.Firefox):
        b.click(button, px, py)
    else:
        b.mouse("mouseMoved", px, py)
        b.mouse("mousePressed", px, py, button)
        b.mouse("mouseReleased", px, py, button)


def screen_point(b, x, y):
    """The page's point (CSS pixels) at the middle of a machine pixel."""
    left, top, w, h, mw, mh = b.js(
        "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height, Module.page.width, Module.page.height]; })()")
    return left + (x + 0.5) * w / mw, top + (y + 0.5) * h / mh


def reload(b):
    if isinstance(b, browser.Firefox):
        b.reload()
    else:
        b.call("Page.reload")


def shown_as_dumped(b, png, settle=5):
    """Compares once the monitor's overlays (cursor, blinking) are off; a
    screen still on its way (a slower browser's program that waits a while
    between two steps of its drawing) has `settle` seconds to get there."""
    deadline = time.monotonic() + settle
    while True:
        b.until("Module._web_as_dumped()")
        problem = compare_canvas(b, png)
        if not problem or time.monotonic() > deadline:
            return problem
        time.sleep(0.25)


def play(b, steps, work, touch=False):
    """Plays the steps (with a finger and the keys under the screen when
    `touch`); what a `png` point showed differently, or None."""
    for kind, value in steps:
        b.until("Module.page.idleFor() > %d || Module.page.exitCode !== null" % QUIET_MS)
        if b.js("Module.page.exitCode !== null"):
            return "the program ended before its script did"
        if kind == "png":
            problem = shown_as_dumped(b, os.path.join(work, value))
            if problem:
                return "at png %s: %s" % (value, problem)
        elif kind == "wait":
            time.sleep(value / 1000)
        elif kind == "key" and touch:
            problem = tap_key(b, value)
            if problem:
                return problem
        elif kind == "key":
            press(b, value)
        elif touch:
            button, x, y = value
            tap(b, *screen_point(b, x, y), hold=0.8 if button == "right" else 0)
        else:
            click(b, *value)


# ------------------------------------------------------------------ the run

def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def headless(exe, script, data, png, workdir):
    run = subprocess.run([exe, "--headless", "--script=" + script, "--data-dir=" + data, "--png=" + png] +
                         ["--%s=%s" % kv for kv in START.items()], cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, timeout=120)
    return run.returncode


def tap(b, x, y, hold=0):
    """A finger on the page's point, lifted after `hold` seconds."""
    b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    if hold:
        time.sleep(hold)
    b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


KEY_BUTTON = """(() => {
  const b = document.querySelector('#keys button[data-key="NAME"]');
  if (!b || !b.offsetParent) return null;
  const r = b.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
})()"""


def tap_key(b, name):
    """Taps a key under the screen, opening the letters (and Shift for a
    capital) when it is there."""
    shifted = len(name) == 1 and name.isupper()
    name = name.lower() if shifted else name
    at = b.js(KEY_BUTTON.replace("NAME", name))
    if not at:
        tap(b, *b.js(KEY_BUTTON.replace("NAME", "ABC")))
        at = b.js(KEY_BUTTON.replace("NAME", name))
    if not at:
        return "no key %s under the screen" % name
    if shifted:
        tap(b, *b.js(KEY_BUTTON.replace("NAME", "Shift")))
    tap(b, *at)
    return None


def run_case(b, url, program, exe, name, scripts, fonts, work, touch=False):
    data = os.path.join(work, program + "-data")
    os.makedirs(data)
    for font in os.listdir(fonts):
        if font.endswith(".CHR"):
            shutil.copy(os.path.join(fonts, font), data)
    for script in scripts:
        path = os.path.join(HERE, "scripts", script)
        png = os.path.join(work, "%s-%s.png" % (program, script))
        code = headless(exe, path, data, png, work)
        if script == scripts[0]:
            b.go("%s%s.html?%s" % (url, program, urllib.parse.urlencode(START)))
        else:
            reload(b)  # a later visit: only what the browser kept carries over
        b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
        if touch:
            problem = touch_layout(b)
            if problem:
                return "%s: %s" % (script, problem)
            # The tap that gives the screen the focus is no click.
            b.until("Module.page.idleFor() > %d" % QUIET_MS)
            tap(b, *screen_point(b, 320, 112))
        else:
            b.js("document.getElementById('screen').focus()")
        problem = play(b, events(path), work, touch)
        if problem:
            return "%s: %s" % (script, problem)
        got = b.until("Module.page.exitCode !== null ? [Module.page.exitCode] : null", timeout=60)[0]
        if got != code:
            return "%s: the page ended with exit code %d, headless with %d" % (script, got, code)
        problem = shown_as_dumped(b, png)
        if problem:
            return "%s: %s" % (script, problem)
        thrown = b.exceptions()
        if thrown:
            return "%s: the page threw %s" % (script, thrown[0])
    return None


# Browser key events and the key the program gets ("" none); the browser
# must do nothing with any key the program gets.
KEYS = [
    # key, code, virtual key, modifiers (Alt 1, Ctrl 2, Shift 8), the program's key
    ("F1", "F1", 112, 0, "F1"),
    ("F5", "F5", 116, 0, "F5"),
    ("F1", "F1", 112, 8, "Shift-F1"),
    ("F10", "F10", 121, 1, "Alt-F10"),
    ("w", "KeyW", 87, 2, "Ctrl-w"),
    ("A", "KeyA", 65, 8, "A"),
    ("a", "KeyA", 65, 0, "a"),
    ("\u2248", "KeyX", 88, 1, "Alt-x"),  # Alt on some layouts makes another character
    ("!", "Digit1", 49, 8, "!"),
    ("7", "Numpad7", 103, 0, "KP7"),
    ("Home", "Numpad7", 36, 0, "KP7"),  # the keypad by its place, Num Lock off
    (".", "NumpadDecimal", 110, 0, "KP."),
    ("-", "NumpadSubtract", 109, 0, "KP-"),
    ("Enter", "NumpadEnter", 13, 0, "KPEnter"),
    ("+", "NumpadAdd", 107, 0, "+"),
    ("Pause", "Pause", 19, 2, "Ctrl-Break"),
    ("Escape", "Escape", 27, 0, "Esc"),
    ("Tab", "Tab", 9, 0, "Tab"),
    (" ", "Space", 32, 0, "Space"),
    ("ArrowUp", "ArrowUp", 38, 2, "Ctrl-Up"),
    ("PageDown", "PageDown", 34, 0, "PgDn"),
    ("Shift", "ShiftLeft", 16, 8, ""),
    ("\u00e9", "Quote", 222, 0, ""),
]

WATCH_KEYS = """(() => {
  window.seen = [];
  const call = Module.ccall;
  Module.ccall = (name, ret, types, args) => { if (name === 'web_key') { seen.push(args[0]); return 0; } return call(name, ret, types, args); };
  window.addEventListener('keydown', (e) => { window.prevented = e.defaultPrevented; });
})()"""


def keys_of_the_page(b, url):
    """None when every browser key of the table becomes its program key."""
    b.go(url + "voltrix-pc.html")
    b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
    b.js(WATCH_KEYS)
    b.js("document.getElementById('screen').focus()")
    wrong = []
    for key, code, vk, mods, want in KEYS:
        b.js("(window.seen = [], window.prevented = null)")
        for kind in ("keyDown", "keyUp"):
            b.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk, modifiers=mods)
        got, prevented = b.js("[window.seen.join(' '), window.prevented]")
        if got != want or prevented != bool(want):
            wrong.append("%s/%s+%d gave %r%s" % (key, code, mods, got, "" if prevented else " to the browser too"))
    return "; ".join(wrong) or None


def recorded_replay(b, exe, fonts, work, name):
    """After a game: the page's "Save recording" gives a script that, played
    headless with the options of its first line, ends on the page's screen."""
    folder = os.path.join(work, name + "-downloads")
    os.makedirs(folder)
    b.call("Browser.setDownloadBehavior", session=False, behavior="allow", downloadPath=folder)
    b.js("document.getElementById('save').click()")
    deadline = time.monotonic() + 30
    while True:
        saved = [f for f in os.listdir(folder) if not f.endswith(".crdownload")]
        if saved:
            break
        if time.monotonic() > deadline:
            return "nothing was saved"
        time.sleep(0.1)
    path = os.path.join(folder, saved[0])
    with open(path, encoding="utf-8") as f:
        first = f.readline().split()
    replay = [w for w in first if w.split("=")[0] in ("--seed", "--date", "--time")]
    if len(replay) != 3:
        return "the recording's first line names no seed, date and time: %s" % " ".join(first)
    data = os.path.join(work, name + "-replay")
    os.makedirs(data)
    for font in os.listdir(fonts):
        if font.endswith(".CHR"):
            shutil.copy(os.path.join(fonts, font), data)
    png = os.path.join(work, name + "-replay.png")
    subprocess.run([exe, "--headless", "--script=" + path, "--data-dir=" + data, "--png=" + png] + replay,
                   cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    if not os.path.exists(png):
        return "the replay drew no picture"
    return compare_canvas(b, png)


def touch_layout(b):
    """None when the keys show under the screen and the screen (with its
    border) fills the phone's width."""
    shown, filled, width = b.js(
        "(() => { const c = document.getElementById('screen'), r = c.getBoundingClientRect();"
        " const k = document.getElementById('keys').getBoundingClientRect();"
        " return [k.height > 0 && k.top >= r.bottom, r.width + 2 * parseFloat(getComputedStyle(c).marginLeft),"
        " document.documentElement.clientWidth]; })()")
    if not shown:
        return "no keys under the screen"
    if abs(filled - width) > 2:
        return "the screen is %.0f pixels wide on a page %d wide" % (filled, width)
    return None


# A phone held upright.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
TOUCH_CASES = [
    ("quombex, a turn by touch", "quombex", ["quombex-touch.txt"]),
    ("torvenmark, by touch (a long press gives up)", "torvenmark", ["torvenmark.txt"]),
]


def touch_cases(b, url, exes, fonts, work):
    """The pages on a phone: taps for clicks, the keys under the screen."""
    failures = 0
    b.call("Emulation.setDeviceMetricsOverride", **PHONE)
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    try:
        for name, program, scripts in TOUCH_CASES:
            if program not in exes:
                print("%s: not built, left out" % name)
                continue
            problem = run_case(b, url, program, exes[program], name, scripts, fonts,
                               os.path.join(work, "touch"), touch=True)
            print("Chromium, %s: %s" % (name, problem or "the canvas shows the headless picture"))
            failures += problem is not None
    finally:
        b.call("Emulation.setTouchEmulationEnabled", enabled=False)
        b.call("Emulation.clearDeviceMetricsOverride")
    return failures


FOCUS_WAYS = [
    ("a click on the screen at once", ""),
    ("a click on the screen after the focus went elsewhere", "document.getElementById('full').focus()"),
]


def focusing_click(b, url, exe, fonts, work):
    """The click that gives the screen the focus is the page's: QUOMBEX's
    start after it leaves "RETURN TO ROLL DICE" waiting, as headless without
    a click. Problems, one a way."""
    script = os.path.join(HERE, "scripts", "quombex-focus.txt")
    data = os.path.join(work, "focus-data")
    os.makedirs(data, exist_ok=True)
    headless(exe, script, data, os.path.join(work, "quombex-focus-end.png"), work)
    problems = []
    for way, before in FOCUS_WAYS:
        b.go("%squombex.html?%s" % (url, urllib.parse.urlencode(START)))
        b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
        b.until("Module.page.idleFor() > %d" % QUIET_MS)
        if before:
            b.js(before)
        click(b, "left", 320, 112)  # where the pointer starts: a move changes nothing
        problem = play(b, events(script), work)
        if problem:
            problems.append("%s: %s" % (way, problem))
        b.js("Module.page.touched = false")  # leaves without a question
    return "; ".join(problems) or None


# The keys typed through WebDriver's keyboard (Firefox), each the program's.
TYPED_KEYS = ["F1", "F5", "Shift-F1", "Alt-F10", "Ctrl-w", "A", "a", "!", "KP7", "KP.", "KP-", "KPEnter", "Enter",
              "Ctrl-Break", "Esc", "Tab", "Space", "Ctrl-Up", "PgDn", "Backspace"]


def keys_typed(b, url):
    """None when every key typed becomes the program's key, and only the
    program's."""
    b.go(url + "voltrix-pc.html")
    b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
    b.js(WATCH_KEYS)
    b.js("document.getElementById('screen').focus()")
    wrong = []
    for want in TYPED_KEYS:
        b.js("(window.seen = [], window.prevented = null)")
        b.press(want)
        got, prevented = b.js("[window.seen.join(' '), window.prevented]")
        if got != want or not prevented:
            wrong.append("%s gave %r%s" % (want, got, "" if prevented else " to the browser too"))
    return "; ".join(wrong) or None


REFUSE_SAVES = """Storage.prototype.setItem = function () {
  throw new DOMException('the disk is full', 'QuotaExceededError');
}"""


def refused_save(b, url, program, script):
    """A browser that refuses to store the files: the page says so, and the
    files kept before stay as they were, whole."""
    key = "localStorage.getItem('%s:files')" % program
    before = b.js(key)
    if not before:
        return "nothing was kept to begin with"
    reload(b)
    b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
    b.js(REFUSE_SAVES)
    b.js("document.getElementById('screen').focus()")
    steps = [step for step in events(os.path.join(HERE, "scripts", script)) if step[0] != "png"]
    problem = play(b, steps, None)
    if problem:
        return problem
    b.until("Module.page.exitCode !== null ? [Module.page.exitCode] : null", timeout=60)
    if b.js(key) != before:
        return "the files kept before changed"
    if "refused" not in b.js("document.getElementById('messages').textContent"):
        return "the page did not say that the files could not be kept"
    return None


def unreadable_record(b, url, program):
    """Kept files the page cannot read: the program starts all the same, the
    page says so, and the record stays as it was."""
    record = '{"QUOMBEX.SCO": "@@ no base64 @@"}'
    b.go(url + "index.html")
    b.until("document.readyState === 'complete'")
    b.js("localStorage.setItem('%s:files', %s)" % (program, json.dumps(record)))
    b.go(url + program + ".html")
    b.until("window.Module && Module.page && Module.page.firstFrameMs !== null")
    said = b.js("document.getElementById('messages').textContent")
    if "cannot be read" not in said:
        return "the page said %r" % said
    if b.js("localStorage.getItem('%s:files')" % program) != record:
        return "the record was written over"
    thrown = b.exceptions()
    return "the page threw %s" % thrown[0] if thrown else None


def build_site(source, native):
    env = dict(os.environ, VOLTRIX_WEB_BUILD=os.path.join(source, "build", "web"))
    run = subprocess.run([os.path.join(source, "host", "web", "build.sh"), native], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        raise SystemExit("the web build failed")
    return run.stdout.strip().splitlines()[-1]


# Screens to measure the page at rest on: a name, the program (None: a
# blank page), the keys that lead there, a script for the page.
RESTING = [
    ("a blank page", None, [], ""),
    ("voltrix-pc's title (polls the keyboard)", "voltrix-pc", [], ""),
    ("TORVENMARK's key-or-click wait", "torvenmark", [], ""),
    ("QUOMBEX's reroll prompt (polls the keyboard; a blinking cursor)", "quombex",
     ["1", "a", "n", "n", "Enter", "Enter"], ""),
    ("QUOMBEX's player count (a read; a blinking cursor)", "quombex", [], ""),
    ("a blank page with a square that blinks as a cursor does, 7.5 times a second", None, [],
     "const d = document.createElement('div');"
     "d.style.cssText = 'position:absolute;left:300px;top:300px;width:16px;height:36px;background:#fff';"
     "document.body.appendChild(d);"
     "setInterval(() => { d.style.visibility = d.style.visibility ? '' : 'hidden'; }, 133);"),
]
RESTING_SECONDS = 15


def figures(b, url, site, programs):
    for program in programs:
        files = [f for f in os.listdir(site) if f.startswith(program + ".")] + ["page.js", "page.css"]
        sizes = {f: os.path.getsize(os.path.join(site, f)) for f in files}
        b.go("about:blank")
        time.sleep(0.5)
        b.go("%s%s.html?%s" % (url, program, urllib.parse.urlencode(START)))
        first = b.until("window.Module && Module.page && Module.page.firstFrameMs", timeout=60)
        print("%s: files %s (total %d bytes); first frame %.0f ms after the page opened" % (
            program, ", ".join("%s %d" % kv for kv in sorted(sizes.items())), sum(sizes.values()), first))
    # At rest: the processor time of all the browser's processes, in two
    # rounds (the machine's other work shows as their difference).
    for round in (1, 2):
        for name, program, keys, script in RESTING:
            if program and program not in programs:
                continue
            b.js("window.Module && Module.page && (Module.page.touched = false)")  # no question on leaving
            b.go("about:blank")
            time.sleep(1)
            if program:
                b.go("%s%s.html?%s" % (url, program, urllib.parse.urlencode(START)))
                b.until("window.Module && Module.page && Module.page.firstFrameMs !== null", timeout=60)
                b.until("Module.page.idleFor() > 500", timeout=60)
                b.js("document.getElementById('screen').focus()")
                for key in keys:
                    b.key(*key_event(key))
                    b.until("Module.page.idleFor() > 500", timeout=60)
            if script:
                b.js(script)
            time.sleep(5)  # the loading's own work is over
            counts = "[Module.page.counts.parks, Module.page.counts.draws]" if program else "[0, 0]"
            before, t0, (parks, draws) = b.processor_seconds(), time.monotonic(), b.js(counts)
            time.sleep(RESTING_SECONDS)
            after, t1, (parks2, draws2) = b.processor_seconds(), time.monotonic(), b.js(counts)
            print("at rest (round %d), %s: %.2f %% of one processor in all the browser's processes; the program "
                  "woke %.1f times a second, the canvas was drawn %.1f times a second" % (
                      round, name, 100 * (after - before) / (t1 - t0), (parks2 - parks) / (t1 - t0),
                      (draws2 - draws) / (t1 - t0)), flush=True)
    b.js("window.Module && Module.page && (Module.page.touched = false)")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--source", required=True)
    ap.add_argument("--native", required=True, help="the native build folder")
    ap.add_argument("--program", action="append", default=[], help="NAME=PATH of a native program")
    ap.add_argument("--figures", action="store_true")
    o = ap.parse_args()
    if not shutil.which("emcmake") or not shutil.which("em++"):
        print("skipped: emscripten is not installed (apt-get install emscripten node-acorn)")
        return 77
    kinds = [("Chromium", browser.find_chromium(), browser.Browser, "chromium"),
             ("Firefox", browser.find_firefox(), browser.Firefox, "firefox-esr")]
    for name, found, _, package in kinds:
        if not found:
            print("%s: skipped, it is not installed (apt-get install %s)" % (name, package))
    kinds = [k for k in kinds if k[1] and (k[0] == "Chromium" or not o.figures)]
    if not kinds:
        print("skipped: neither browser is installed")
        return 77
    exes = dict(p.split("=", 1) for p in o.program)
    site = build_site(o.source, o.native)
    server, url = serve(site)
    work = tempfile.mkdtemp(prefix="web-test-")
    failures = 0
    try:
        for name, _, kind, _ in kinds:
            b = kind()
            try:
                b.open("about:blank")
                if o.figures:
                    figures(b, url, site, [p for p in exes])
                    return 0
                failures += run_browser(b, name, url, exes, o.source, os.path.join(work, name))
            finally:
                b.close()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def run_browser(b, name, url, exes, source, work):
    """Every case one browser can play; the number that failed."""
    os.makedirs(work)
    fonts = os.path.join(source, "fonts")
    failures = 0

    def report(what, problem, fine):
        nonlocal failures
        print("%s, %s: %s" % (name, what, problem or fine))
        failures += problem is not None

    chromium = not isinstance(b, browser.Firefox)
    if chromium:
        # Key events of other layouts and keys that only the devtools make.
        report("keys", keys_of_the_page(b, url),
               "each browser key gives the program's key, and only to the program")
    else:
        report("keys", keys_typed(b, url), "each key typed gives the program's key, and only to the program")
    for case, program, scripts in CASES:
        exe = exes.get(program)
        if not exe:
            print("%s, %s: not built, left out" % (name, case))
            continue
        problem = run_case(b, url, program, exe, case, scripts, fonts, work)
        report(case, problem, "the canvas shows the headless picture")
        if chromium and len(scripts) == 1 and not problem:
            report("%s, its saved recording" % program, recorded_replay(b, exe, fonts, work, program),
                   "replays headless to the screen the page shows")
        # A case of several visits keeps files: how the page keeps them
        # when the browser refuses, or finds them unreadable.
        if len(scripts) > 1 and not problem:
            report("%s, a save the browser refuses" % program, refused_save(b, url, program, scripts[0]),
                   "the old files stay")
            report("%s, kept files it cannot read" % program, unreadable_record(b, url, program),
                   "left alone, and said")
    if "quombex" in exes:
        report("the click that focuses the screen", focusing_click(b, url, exes["quombex"], fonts, work),
               "the page's, not the program's")
    if chromium:
        failures += touch_cases(b, url, exes, fonts, os.path.join(work, "touch"))
    return failures


if __name__ == "__main__":
    sys.exit(main())
