"""Chromium, headless, driven over its DevTools pipe: pages, real key and
mouse events, script evaluation. Only the standard library."""

import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def processor_seconds(root):
    """Processor time of a process and all its descendants, in seconds."""
    parent, ticks = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue  # gone meanwhile
        fields = stat[stat.rindex(")") + 2:].split()
        parent[int(name)] = int(fields[1])
        ticks[int(name)] = int(fields[11]) + int(fields[12])
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += ticks.get(pid, 0)
        todo += [child for child, up in parent.items() if up == pid]
    return total / os.sysconf("SC_CLK_TCK")


class Browser:
    """One headless Chromium with a fresh profile; the DevTools protocol on
    file descriptors 3 (commands in) and 4 (answers and events out)."""

    def __init__(self, width=1400, height=1100):
        self.profile = tempfile.mkdtemp(prefix="web-test-profile-")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def plumb():
            a, b = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [find_chromium(), "--headless=new", "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--user-data-dir=" + self.profile,
                "--window-size=%d,%d" % (width, height), "--autoplay-policy=no-user-gesture-required",
                "--mute-audio", "--disable-gpu", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # root has no user namespace sandbox
        self.process = subprocess.Popen(args, preexec_fn=plumb, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next = 0
        self._answers = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.session = None

    def _read(self):
        buf = b""
        with os.fdopen(self._from_child, "rb", buffering=0) as pipe:
            while True:
                chunk = pipe.read(65536)
                if not chunk:
                    break
                buf += chunk
                while b"\0" in buf:
                    raw, buf = buf.split(b"\0", 1)
                    msg = json.loads(raw)
                    if "id" in msg:
                        with self._lock:
                            self._answers[msg["id"]] = msg
                            self._lock.notify_all()
                    else:
                        self._events.put(msg)
        with self._lock:
            self._answers[None] = {"error": {"message": "the browser has gone"}}
            self._lock.notify_all()

    def call(self, method, session=True, timeout=60, **params):
        with self._lock:
            self._next += 1
            ident = self._next
        msg = {"id": ident, "method": method, "params": params}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_child, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._answers and None not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(method)
                self._lock.wait(left)
            answer = self._answers.pop(ident, None) or self._answers[None]
        if "error" in answer:
            raise RuntimeError("%s: %s" % (method, answer["error"].get("message")))
        return answer["result"]

    def open(self, url):
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", session=False, targetId=target, flatten=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        # The page believes it has the focus, as a window in front does.
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.go(url)

    def go(self, url):
        self.call("Page.navigate", url=url)

    def js(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                           timeout=timeout)
        if "exceptionDetails" in result:
            raise RuntimeError("in the page: %s" % result["exceptionDetails"].get("text"))
        return result["result"].get("value")

    def until(self, expression, timeout=30, every=0.02):
        """Waits until the expression is true in the page; its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.js(expression)
            except RuntimeError:
                value = None  # the page is still loading
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("the page never had " + expression)
            time.sleep(every)

    def exceptions(self):
        """The uncaught errors the pages reported since the last call."""
        found = []
        while not self._events.empty():
            msg = self._events.get()
            if msg.get("method") == "Runtime.exceptionThrown":
                details = msg["params"]["exceptionDetails"]
                found.append(details.get("exception", {}).get("description") or details.get("text"))
        return found

    def key(self, key, code, vk, modifiers):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                      nativeVirtualKeyCode=vk, modifiers=modifiers)

    def mouse(self, kind, x, y, button="none"):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  clickCount=1 if kind != "mouseMoved" else 0)

    def processor_seconds(self):
        """User and system time of the browser and of every process it
        started, in seconds (Linux: /proc)."""
        return processor_seconds(self.process.pid)

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except (RuntimeError, TimeoutError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


# WebDriver's key values for the script's key names that are no character.
WEBDRIVER_KEYS = {
    "Enter": "\ue006", "Esc": "\ue00c", "Backspace": "\ue003", "Tab": "\ue004", "Space": " ",
    "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014", "Home": "\ue011", "End": "\ue010",
    "PgUp": "\ue00e", "PgDn": "\ue00f", "Ins": "\ue016", "Del": "\ue017", "KPEnter": "\ue007", "Break": "\ue00b",
    "KP.": "\ue028", "KP-": "\ue027",
}
WEBDRIVER_KEYS.update({"F%d" % n: chr(0xE031 + n - 1) for n in range(1, 13)})
WEBDRIVER_KEYS.update({"KP%d" % n: chr(0xE01A + n) for n in range(10)})
WEBDRIVER_MODIFIERS = {"Shift-": "\ue008", "Ctrl-": "\ue009", "Alt-": "\ue00a"}


class Firefox:
    """One headless Firefox with a fresh profile, driven over Marionette
    (its own protocol: a socket, JSON messages as length:text)."""

    name = "Firefox"

    def __init__(self, width=1400, height=1100):
        self.profile = tempfile.mkdtemp(prefix="web-test-firefox-")
        prefs = {
            "marionette.port": 0, "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore", "browser.aboutwelcome.enabled": False,
            "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True, "app.normandy.enabled": False,
            "browser.safebrowsing.malware.enabled": False, "browser.safebrowsing.phishing.enabled": False,
            "browser.safebrowsing.downloads.enabled": False, "extensions.update.enabled": False,
            "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
            "media.autoplay.default": 0, "browser.tabs.warnOnClose": False,
        }
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for k, v in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)))
        self.process = subprocess.Popen(
            [find_firefox(), "--headless", "--marionette", "--no-remote", "--profile", self.profile,
             "--window-size=%d,%d" % (width, height), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, MOZ_HEADLESS="1"))
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + 60
        while True:
            try:
                with open(port_file) as f:
                    port = int(f.read().strip())
                break
            except (OSError, ValueError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("Firefox never offered its Marionette port")
                time.sleep(0.1)
        import socket
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
        self._buf = b""
        self._next = 0
        self._receive()  # the greeting
        self.call("WebDriver:NewSession", capabilities={"alwaysMatch": {"unhandledPromptBehavior": "accept"}})

    def _receive(self):
        while b":" not in self._buf:
            self._more()
        size, rest = self._buf.split(b":", 1)
        self._buf = rest
        while len(self._buf) < int(size):
            self._more()
        body, self._buf = self._buf[:int(size)], self._buf[int(size):]
        return json.loads(body)

    def _more(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("Firefox has gone")
        self._buf += chunk

    def call(self, command, **params):
        self._next += 1
        body = json.dumps([0, self._next, command, params]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            msg = self._receive()
            if msg[0] == 1 and msg[1] == self._next:
                break
        if msg[2]:
            raise RuntimeError("%s: %s" % (command, msg[2].get("message") or msg[2].get("error")))
        return msg[3]

    def open(self, url):
        self.go(url)

    def go(self, url):
        self.call("WebDriver:Navigate", url=url)
        self._watch()

    def reload(self):
        self.call("WebDriver:Refresh")
        self._watch()

    def _watch(self):
        # Uncaught errors from here on (Marionette reports none of its own).
        self.js("window.__thrown || (window.__thrown = [], window.addEventListener('error', (e) => "
                "window.__thrown.push(String(e.message))), true)")

    def js(self, expression, timeout=60):
        result = self.call("WebDriver:ExecuteScript", script="return (%s);" % expression, args=[])
        return result.get("value") if isinstance(result, dict) else result

    until = Browser.until

    def exceptions(self):
        try:
            found = self.js("(window.__thrown || []).splice(0)")
        except RuntimeError:
            return []
        return found or []

    def press(self, name):
        """A key by its script name, through WebDriver's keyboard."""
        mods = []
        while True:
            for prefix, value in WEBDRIVER_MODIFIERS.items():
                if name.startswith(prefix) and len(name) > len(prefix):
                    mods.append(value)
                    name = name[len(prefix):]
                    break
            else:
                break
        value = WEBDRIVER_KEYS.get(name, name)
        if len(name) == 1 and name.isalpha() and name.isupper():
            mods.append(WEBDRIVER_MODIFIERS["Shift-"])
        steps = [{"type": "keyDown", "value": m} for m in mods]
        steps += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        steps += [{"type": "keyUp", "value": m} for m in reversed(mods)]
        self.call("WebDriver:PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": steps}])

    def click(self, button, x, y):
        """A click at a point of the page (CSS pixels); button left or right."""
        which = 2 if button == "right" else 0
        steps = [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport", "duration": 0},
                 {"type": "pointerDown", "button": which}, {"type": "pointerUp", "button": which}]
        self.call("WebDriver:PerformActions", actions=[{"type": "pointer", "id": "mouse",
                                                        "parameters": {"pointerType": "mouse"}, "actions": steps}])

    def processor_seconds(self):
        return processor_seconds(self.process.pid)

    def close(self):
        try:
            self.call("Marionette:Quit")
        except Exception:  # noqa: BLE001 - it may be gone already
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
