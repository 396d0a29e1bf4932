// One program's page: the machine's screen on a canvas at its shape, sharp at
// any size; the keyboard, the mouse and a finger into the program (with keys
// of its own under the screen on a device without a keyboard); the speaker as
// square waves; the program's files kept in the browser between visits; the
// line that says the program has ended, and a button to start it again.
// Loaded before the program, which finds it as Module.page.
'use strict';

(function () {
  const body = document.body;
  const program = body.dataset.program;
  const canvas = document.getElementById('screen');
  const box = document.getElementById('box');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const fullButton = document.getElementById('full');
  const saveButton = document.getElementById('save');
  const messages = document.getElementById('messages');
  const keysBox = document.getElementById('keys');
  const dataDir = '/data';
  // Files the page itself puts in the folder (the fonts): never kept.
  const provided = new Set((body.dataset.provided || '').split(' ').filter(Boolean));

  function say(text) {
    const line = document.createElement('div');
    line.textContent = text;
    messages.appendChild(line);
  }

  // ------------------------------------------------------------ files

  // The whole data folder is one record, written in one step, so a visit
  // finds the files as they stood at one moment when none was being written:
  // each file the old one or the whole new one.
  const storage = {
    key: program + ':files',
    dirty: false,
    saved: null,
    failed: false,
    // A rewrite's shadow is not a file of the program's, nor is a font.
    isOwn: (name, prefix) => !/^\..*\.~new\d*$/.test(name) && !(prefix === '' && provided.has(name)),

    load(FS) {
      FS.mkdirTree(dataDir);
      let text = null;
      try {
        text = localStorage.getItem(this.key);
      } catch (e) {
        this.fail('this browser keeps no files for pages: ' + program + "'s files last only this visit");
        return;
      }
      if (!text) return;
      this.saved = text;
      // All of it is read before any of it goes to the folder.
      const files = [];
      try {
        for (const [name, data] of Object.entries(JSON.parse(text))) {
          const parts = name.split('/');
          if (parts.some((part) => part === '..' || part === '.' || part === '')) continue;
          if (parts.length === 1 && provided.has(name)) continue;
          files.push([dataDir + '/' + name, Uint8Array.from(atob(data), (c) => c.charCodeAt(0))]);
        }
      } catch (e) {
        // Kept as it is, never written over: nothing is lost.
        this.fail('the files kept for ' + program + ' cannot be read; they are left as they are');
        return;
      }
      for (const [path, bytes] of files) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      }
    },

    // Every call that can change a file marks the folder for a look.
    watch(FS) {
      for (const name of ['write', 'close', 'truncate', 'ftruncate', 'rename', 'unlink', 'mkdir', 'rmdir']) {
        const call = FS[name];
        FS[name] = function (...args) {
          storage.dirty = true;
          return call.apply(this, args);
        };
      }
    },

    snapshot(FS) {
      const files = {};
      const walk = (dir, prefix) => {
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..' || !this.isOwn(name, prefix)) continue;
          const path = dir + '/' + name;
          const mode = FS.stat(path).mode;
          if (FS.isDir(mode)) {
            walk(path, prefix + name + '/');
          } else if (FS.isFile(mode)) {
            const bytes = FS.readFile(path);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) {
              text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            }
            files[prefix + name] = btoa(text);
          }
        }
      };
      walk(dataDir, '');
      return JSON.stringify(files);
    },

    // At a moment when no file is open: the folder as it stands now.
    persist(FS) {
      if (!this.dirty || this.failed) return;
      this.dirty = false;
      const text = this.snapshot(FS);
      if (text === this.saved) return;
      try {
        localStorage.setItem(this.key, text);
        this.saved = text;
      } catch (e) {
        this.fail('the browser refused to keep ' + program + "'s files (" + e.name + '); the ones kept before stay');
      }
    },

    fail(text) {
      if (!this.failed) say(text);
      this.failed = true;
    },
  };

  // ------------------------------------------------------------ speaker

  // Tone changes keep their spacing: each is played a little after it was
  // made, at its own place, so that a quick sweep is heard as a chirp. The
  // browser renders a running context's silence as busily as a tone: a
  // speaker silent for a while rests it, and the next tone wakes it.
  const speaker = {
    context: null,
    hz: 0,
    offset: null,
    volume: 0.08,
    lead: 0.03,
    resting: false,
    waking: false,
    restTimer: 0,
    restAfterMs: 2000,

    start() {
      if (this.context) {
        // Held back until a key or click (the browser's rule), not resting.
        if (this.context.state === 'suspended' && !this.resting) this.context.resume();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      const c = new Context();
      this.context = c;
      const voice = (hz) => {
        const osc = c.createOscillator();
        const gain = c.createGain();
        osc.type = 'square';
        osc.frequency.value = hz;
        gain.gain.value = 0;
        osc.connect(gain).connect(c.destination);
        osc.start();
        return { osc, gain };
      };
      this.tone = voice(440);
      this.beep = voice(1000);
      if (this.hz > 0) this.play(this.hz);
      else this.restSoon();
    },

    restSoon() {
      clearTimeout(this.restTimer);
      this.restTimer = setTimeout(() => {
        if (this.hz !== 0 || this.context.state !== 'running') return;
        this.resting = true;
        this.context.suspend();
      }, this.restAfterMs);
    },
    wake() {
      this.resting = false;
      this.waking = true;
      this.offset = null;  // its clock stood still meanwhile
      const done = () => { this.waking = false; };
      this.context.resume().then(done, done);
    },

    when() {
      const c = this.context;
      const now = performance.now() / 1000;
      if (this.offset === null || now + this.offset < c.currentTime) this.offset = c.currentTime + this.lead - now;
      return now + this.offset;
    },

    play(hz) {
      if (hz >= 0) this.hz = hz;
      const c = this.context;
      if (!c) return;
      clearTimeout(this.restTimer);
      if (this.resting) {
        if (hz === 0) return;  // silent already
        this.wake();
      } else if (c.state !== 'running' && !this.waking) {
        return;  // not allowed yet, or closed
      }
      if (this.hz === 0) this.restSoon();
      // While it wakes, its clock goes on later from where it stood.
      const t = this.when();
      if (hz > 0) {
        this.tone.osc.frequency.setValueAtTime(Math.min(hz, c.sampleRate / 2), t);
        this.tone.gain.gain.setValueAtTime(this.volume, t);
      } else if (hz === 0) {
        this.tone.gain.gain.setValueAtTime(0, t);
      } else {
        this.beep.gain.gain.setValueAtTime(this.volume, t);
        this.beep.gain.gain.setValueAtTime(0, t + 0.1);
      }
    },
  };

  // ------------------------------------------------------------ keyboard

  const named = {
    Enter: 'Enter', ' ': 'Space', Spacebar: 'Space', Escape: 'Esc', Esc: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6',
    F7: 'F7', F8: 'F8', F9: 'F9', F10: 'F10', F11: 'F11', F12: 'F12',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  };
  // The keypad by its place, whatever Num Lock says.
  const keypad = {
    Numpad0: 'KP0', Numpad1: 'KP1', Numpad2: 'KP2', Numpad3: 'KP3', Numpad4: 'KP4',
    Numpad5: 'KP5', Numpad6: 'KP6', Numpad7: 'KP7', Numpad8: 'KP8', Numpad9: 'KP9',
    NumpadDecimal: 'KP.', NumpadSubtract: 'KP-', NumpadEnter: 'KPEnter',
    NumpadAdd: '+', NumpadMultiply: '*', NumpadDivide: '/',
  };

  // The key's name as input scripts write it, or null for a key the
  // machines do not have (a modifier alone, a character outside ASCII).
  function keyName(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const ctrl = e.ctrlKey && !altGraph;
    const alt = e.altKey && !altGraph;
    if (ctrl && (e.code === 'Pause' || e.code === 'ScrollLock' || e.key === 'Cancel')) return 'Ctrl-Break';
    let base = keypad[e.code] || named[e.key];
    let shiftInName = !!base && base.length > 1;
    if (!base) {
      let ch = e.key;
      // Alt or Ctrl may turn the key into another character, or none.
      if ((ctrl || alt) && (ch.length !== 1 || ch < ' ' || ch > '~')) {
        const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
        if (m) ch = m[1] ? m[1].toLowerCase() : m[2];
      }
      if (ch.length !== 1 || ch <= ' ' || ch > '~') return null;
      if (/[a-zA-Z]/.test(ch)) ch = e.shiftKey ? ch.toUpperCase() : ch.toLowerCase();
      base = ch;
      shiftInName = false;
    }
    return (ctrl ? 'Ctrl-' : '') + (alt ? 'Alt-' : '') + (shiftInName && e.shiftKey ? 'Shift-' : '') + base;
  }

  // ------------------------------------------------------------ keys on the screen

  // For a device without a keyboard: the keys the program needs in rows under
  // the screen, and letters for names behind ABC. Shown when the device says
  // its pointer is a finger that cannot hover, or at the first touch.
  const onScreenKeys = {
    shift: false,
    letterBox: null,
    rows: [
      ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'],
      ['Esc', ...(body.dataset.keys || '').split(' ').filter(Boolean), 'Space', 'Enter'],
      ['q', 'y', 'n', 'ABC'],
    ],
    letters: [['q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p'], ['a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l'],
      ['Shift', 'z', 'x', 'c', 'v', 'b', 'n', 'm', 'Backspace']],
    labels: { Backspace: '\u232b', Shift: '\u21e7' },

    shown() { return body.classList.contains('touch'); },
    show() {
      if (this.shown()) return;
      if (!this.letterBox) this.build();
      body.classList.add('touch');
      page.fit();
    },
    build() {
      const rows = (names, parent, label) => {
        for (const line of names) {
          const row = document.createElement('div');
          row.className = 'row';
          for (const name of line) {
            const b = document.createElement('button');
            b.type = 'button';
            b.tabIndex = -1;
            b.dataset.key = name;
            b.textContent = this.labels[name] || label(name);
            row.appendChild(b);
          }
          parent.appendChild(row);
        }
      };
      // The command keys read as their keycaps do; the letters as they type.
      rows(this.rows, keysBox, (name) => name.length === 1 ? name.toUpperCase() : name);
      this.letterBox = document.createElement('div');
      this.letterBox.className = 'letters';
      this.letterBox.hidden = true;
      rows(this.letters, this.letterBox, (name) => name);
      keysBox.appendChild(this.letterBox);
    },
    press(name) {
      if (name === 'ABC') {
        this.letterBox.hidden = !this.letterBox.hidden;
        page.fit();
        return;
      }
      if (name === 'Shift') {
        this.setShift(!this.shift);
        return;
      }
      page.engage();
      page.key(this.shift && name.length === 1 ? name.toUpperCase() : name);
      this.setShift(false);
    },
    setShift(on) {
      this.shift = on;
      for (const b of this.letterBox.querySelectorAll('button')) {
        const name = b.dataset.key;
        if (name.length === 1) b.textContent = on ? name.toUpperCase() : name;
        else if (name === 'Shift') b.classList.toggle('on', on);
      }
    },
  };

  // ------------------------------------------------------------ the page

  const page = {
    wake: null,
    waitsForInput: false,
    timer: 0,
    activity: 0,
    firstFrameMs: null,
    exitCode: null,
    running: false,
    touched: false,
    // The screen takes clicks for the program once it has the focus and the
    // player has used it (a key, a click): the click or tap that gives it
    // the focus is the page's, as a window's first click is.
    engaged: false,
    width: 0,
    height: 0,
    border: -1,
    aspect: 4 / 3,
    image: null,
    machine: document.createElement('canvas'),
    drawPending: false,
    blinkTimer: 0,
    pointerX: -1,
    pointerY: -1,
    channel: new MessageChannel(),
    counts: { parks: 0, draws: 0 },  // for the figures: the program's waits, the canvas's redraws

    // The program gives the thread back: it goes on after `delay` ms (-1:
    // only for input), or at once when it waits for input and some comes.
    park(delay, forInput, filesSettled, wakeUp) {
      if (filesSettled) storage.persist(Module.FS);
      this.counts.parks++;
      this.wake = wakeUp;
      this.waitsForInput = forInput;
      if (delay < 0) return;
      // Browsers stretch a timer set from a timer set from a timer... to at
      // least 4 ms: after a short wait the program goes on from a message,
      // so that its next timer counts as a first one again. A timer that
      // fires a little early is set again here, not in the program: going
      // round the program costs far more.
      const until = performance.now() + delay;
      const arm = () => {
        const left = until - performance.now();
        if (left > 0) this.timer = setTimeout(arm, Math.ceil(left));
        else if (delay < 4) this.soon();
        else this.resume();
      };
      arm();
    },
    soon() { this.channel.port2.postMessage(0); },
    resume() {
      clearTimeout(this.timer);
      this.timer = 0;
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    },
    // How long the program has waited for input with nothing happening,
    // in ms; 0 while it is busy.
    idleFor() {
      return this.wake && this.waitsForInput ? performance.now() - this.activity : 0;
    },
    // True when a click or tap is the program's; false when it only gave
    // the screen the focus.
    engage() {
      speaker.start();
      const mine = this.engaged && document.activeElement === canvas;
      if (document.activeElement !== canvas) canvas.focus();
      this.engaged = true;
      return mine;
    },
    // A key by its script name to the program.
    key(name) {
      if (!this.running) return false;
      if (Module.ccall('web_key', 'number', ['string'], [name])) this.posted();
      return true;
    },
    posted() {
      this.activity = performance.now();
      this.touched = true;
      if (this.wake && this.waitsForInput) this.soon();
    },

    requestDraw() {
      this.activity = performance.now();
      if (this.drawPending) return;
      this.drawPending = true;
      requestAnimationFrame(() => this.draw());
    },
    draw() {
      this.drawPending = false;
      this.counts.draws++;
      clearTimeout(this.blinkTimer);
      const next = Module._web_draw();
      if (next >= 0) this.blinkTimer = setTimeout(() => this.requestBlink(), Math.max(1, next));
    },
    requestBlink() {
      if (this.drawPending) return;
      this.drawPending = true;
      requestAnimationFrame(() => this.draw());
    },

    // A part of the frame (machine pixels) is new.
    frame(rgba, width, height, aspect, x, y, w, h, pointerShown, border) {
      if (border !== this.border) {
        this.border = border;
        this.fit();
      }
      if (width !== this.width || height !== this.height || aspect !== this.aspect || !this.image) {
        this.width = width;
        this.height = height;
        this.aspect = aspect;
        this.machine.width = width;
        this.machine.height = height;
        this.image = new ImageData(width, height);
        x = 0; y = 0; w = width; h = height;
        this.fit();
      }
      // Only the rows of the part that is new.
      const stride = width * 4;
      this.image.data.set(rgba.subarray(y * stride, (y + h) * stride), y * stride);
      this.machine.getContext('2d').putImageData(this.image, 0, 0, x, y, w, h);
      this.blit(x, y, w, h);
      canvas.style.cursor = pointerShown ? 'none' : '';
      if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    },
    // Machine pixels to the canvas, each a block of whole canvas pixels;
    // the last step to the page's size is the browser's smooth one.
    blit(x, y, w, h) {
      if (!this.width) return;
      const ctx = canvas.getContext('2d');
      ctx.imageSmoothingEnabled = false;
      const kx = canvas.width / this.width;
      const ky = canvas.height / this.height;
      ctx.drawImage(this.machine, x, y, w, h, x * kx, y * ky, w * kx, h * ky);
    },
    // The largest picture of the frame's shape that the box holds; round
    // it a band of the border colour, as the monitor shows the overscan.
    fit() {
      const full = document.fullscreenElement === box;
      const share = this.border >= 0 ? 2 / 24 : 0;
      const roomW = box.clientWidth;
      const below = onScreenKeys.shown() ? keysBox.offsetHeight + 8 : 72;
      let roomH = full ? box.clientHeight : Math.max(200, window.innerHeight - box.getBoundingClientRect().top - below);
      // A phone held upright: the screen as wide as the phone, the keys under it.
      if (!full && onScreenKeys.shown() && window.innerWidth < window.innerHeight) roomH = Infinity;
      let cssH = Math.min(roomH / (1 + share), roomW / (this.aspect + share));
      let cssW = cssH * this.aspect;
      const band = Math.round((cssH * share) / 2);
      cssW = Math.floor(cssW);
      cssH = Math.floor(cssH);
      canvas.style.width = cssW + 'px';
      canvas.style.height = cssH + 'px';
      canvas.style.margin = band + 'px';
      const hex = (v) => '#' + (v & 0xffffff).toString(16).padStart(6, '0');
      canvas.style.boxShadow = band ? '0 0 0 ' + band + 'px ' + hex(this.border) : '';
      if (!this.width) return;
      const dpr = window.devicePixelRatio || 1;
      const kx = Math.max(1, Math.floor((cssW * dpr) / this.width));
      const ky = Math.max(1, Math.floor((cssH * dpr) / this.height));
      if (canvas.width !== kx * this.width || canvas.height !== ky * this.height) {
        canvas.width = kx * this.width;
        canvas.height = ky * this.height;
        this.blit(0, 0, this.width, this.height);
      }
    },

    // The machine pixel under a point of the page, kept on the screen.
    machinePoint(e) {
      const r = canvas.getBoundingClientRect();
      const x = Math.floor(((e.clientX - r.left) * this.width) / r.width);
      const y = Math.floor(((e.clientY - r.top) * this.height) / r.height);
      return [Math.min(Math.max(x, 0), this.width - 1), Math.min(Math.max(y, 0), this.height - 1)];
    },
    move(x, y) {
      if (x === this.pointerX && y === this.pointerY) return;
      this.pointerX = x;
      this.pointerY = y;
      Module._web_mouse(0, 0, x, y);
      this.posted();
    },

    sound(hz) {
      this.activity = performance.now();
      speaker.play(hz);
    },

    ended(code) {
      if (this.exitCode !== null) return;
      this.running = false;
      this.exitCode = code;
      speaker.play(0);
      storage.persist(Module.FS);
      status.textContent = code < 0 ? program + ' has stopped.' : program + ' has ended, exit code ' + code + '.';
      again.hidden = false;
      if (document.activeElement === canvas || document.activeElement === body) again.focus();
    },

    // The keys and clicks so far (or of the whole run, once it has ended) as
    // an input script whose first line says how to replay it.
    saveRecording() {
      let bytes;
      try {
        bytes = Module.FS.readFile(this.recording);
      } catch (e) {
        say('there is no recording to save: ' + program + ' has not started');
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
      link.download = this.recording.slice(this.recording.lastIndexOf('/') + 1);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    },

    toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (box.requestFullscreen) {
        box.requestFullscreen().then(() => {
          // Keys such as Esc and Ctrl-W go to the program while it fills the screen.
          if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
        }, () => {});
      }
      canvas.focus();
    },
  };
  page.channel.port1.onmessage = () => page.resume();

  // ------------------------------------------------------------ events

  canvas.addEventListener('keydown', (e) => {
    speaker.start();
    if (e.altKey && (e.key === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) page.toggleFullScreen();
      return;
    }
    const name = keyName(e);
    // While the program runs, every key the machine has is the program's,
    // not the browser's; once it has ended the browser has them back.
    if (!name || !page.running) return;
    e.preventDefault();
    page.engaged = true;
    page.key(name);
  });
  // Focus that leaves the screen (or the browser's window) makes the next
  // click on it a focusing one again.
  canvas.addEventListener('blur', () => { page.engaged = false; });
  window.addEventListener('blur', () => { page.engaged = false; });
  canvas.addEventListener('mousemove', (e) => {
    if (!page.running || !page.width) return;
    const [x, y] = page.machinePoint(e);
    page.move(x, y);
  });
  // A button pressed on the screen is released where the pointer is then,
  // kept on the screen, even when that is outside it. The press that focuses
  // the screen and its release are the page's.
  const held = new Set();
  const focusing = new Set();
  const button = (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    const down = e.type === 'mousedown';
    if (down) {
      e.preventDefault();
      if (!page.engage()) {
        focusing.add(e.button);
        return;
      }
      held.add(e.button);
    } else if (focusing.delete(e.button) || !held.delete(e.button)) {
      return;
    }
    if (!page.running || !page.width) return;
    const [x, y] = page.machinePoint(e);
    page.move(x, y);
    Module._web_mouse(down ? 1 : 2, e.button === 2 ? 1 : 0, x, y);
    page.posted();
  };
  canvas.addEventListener('mousedown', button);
  window.addEventListener('mouseup', button);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // A finger on the screen: a tap is a left click where it lands, a press
  // held for half a second a right click, released when the finger lifts.
  const longPressMs = 500;
  const finger = { id: null, timer: 0, x: 0, y: 0, button: -1 };
  const fingerPress = (which) => {
    finger.timer = 0;
    finger.button = page.engage() ? which : -1;
    if (finger.button < 0 || !page.running || !page.width) return;
    page.move(finger.x, finger.y);
    Module._web_mouse(1, which, finger.x, finger.y);
    page.posted();
  };
  const fingerUp = (e) => {
    if (e.pointerId !== finger.id) return;
    finger.id = null;
    if (finger.timer) {
      clearTimeout(finger.timer);
      if (e.type === 'pointercancel') return;
      fingerPress(0);
    }
    if (finger.button >= 0 && page.running) {
      Module._web_mouse(2, finger.button, finger.x, finger.y);
      page.posted();
    }
  };
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    // No mouse events are made of it, and the browser moves no focus.
    e.preventDefault();
    if (finger.id !== null || !page.width) return;  // one finger at a time
    finger.id = e.pointerId;
    finger.button = -1;
    [finger.x, finger.y] = page.machinePoint(e);
    finger.timer = setTimeout(() => fingerPress(1), longPressMs);
  });
  canvas.addEventListener('pointerup', fingerUp);
  canvas.addEventListener('pointercancel', fingerUp);
  // The keys under the screen leave the focus where it is.
  keysBox.addEventListener('pointerdown', (e) => {
    const b = e.target.closest('button[data-key]');
    if (!b) return;
    e.preventDefault();
    onScreenKeys.press(b.dataset.key);
  });
  keysBox.addEventListener('mousedown', (e) => e.preventDefault());
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch') onScreenKeys.show();
  }, true);
  window.addEventListener('resize', () => page.fit());
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    page.fit();
  });
  fullButton.addEventListener('click', () => page.toggleFullScreen());
  saveButton.addEventListener('click', () => page.saveRecording());
  // The page's buttons leave the focus on the screen.
  for (const b of [fullButton, saveButton]) b.addEventListener('mousedown', (e) => e.preventDefault());
  again.addEventListener('click', () => location.reload());
  // A key the browser keeps for itself (Ctrl-W outside full screen) would
  // close a game in play: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    if (page.running && page.touched) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // ------------------------------------------------------------ the program

  // Host options from the address: ?seed=7&date=1988-04-05, and the
  // program's own arguments as arg=...
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (name === 'arg') args.push(value);
    else args.push(value === '' ? '--' + name : '--' + name + '=' + value);
  }
  // The host records the live input as an input script, outside the kept
  // folder; the page saves it as a file of the user's on request.
  let recording = args.filter((a) => a.startsWith('--record=')).map((a) => a.slice(9)).pop();
  if (!recording) {
    recording = program + '-recording.txt';
    args.unshift('--record=' + recording);
  }
  page.recording = recording;

  window.Module = {
    page,
    arguments: args,
    // Its own folder is the data folder, drive C:.
    thisProgram: dataDir + '/' + program,
    print: (text) => {
      console.log(text);
      say(text);
    },
    printErr: (text) => {
      console.warn(text);
      say(text);
    },
    preRun: [
      () => {
        storage.load(Module.FS);
        storage.watch(Module.FS);
        page.running = true;
        status.textContent = program + ' is running.';
      },
    ],
    // The program's end when it never came to wait (a bad option, --help)
    // or when the run stops at once: the C library's exit says it here.
    // At the program's first wait the start-up returns here too; that is
    // no end.
    quit: (code, thrown) => {
      if (!page.wake && page.exitCode === null) page.ended(code);
      throw thrown;
    },
    onAbort: (what) => {
      page.running = false;
      say(program + ' stopped: ' + what);
      page.ended(-1);
    },
  };
  page.storage = storage;
  page.speaker = speaker;
  page.keys = onScreenKeys;
  if (window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches) onScreenKeys.show();
  page.fit();
  canvas.focus();
})();
