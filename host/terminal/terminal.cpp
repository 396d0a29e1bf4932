// The terminal front end: the program runs on a thread of its own; the
// calling thread keeps the user's terminal in raw mode and sleeps in poll(2)
// until a key, a new screen or a signal wakes it through the self-pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "host/core.h"
#include "host/frontend.h"
#include "host/presenter.h"
#include "host/terminal/detect.h"
#include "host/terminal/keys.h"
#include "host/terminal/render.h"
#include "host/terminal/speaker.h"

namespace host {
namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIn = 0, kOut = 1;
// At most about 30 redraws a second: a fast program never floods a slow link.
constexpr int64_t kFrameMicros = 33333;
// A lone ESC is the Esc key once nothing has followed it for this long.
constexpr auto kEscTimeout = std::chrono::milliseconds(50);
// The terminal's answers about graphics come at once or not at all: a local
// terminal answers in a millisecond, one over a slow link in tens.
constexpr auto kProbeLimit = std::chrono::milliseconds(150);

// The terminal as the shell had it: no half-done synchronised update, no
// mouse reports, default colours, the cursor shown, the shell's own screen
// back from under the alternate one.
constexpr char kRestore[] = "\x1b[?2026l\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
// The Linux console has no alternate screen: the shell goes on below ours.
constexpr char kBelowScreen[] = "\x1b[999;1H\r\n";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalCount = std::size(kFatalSignals) + std::size(kOtherSignals);

struct State {
  // Read by the signal handlers: set before they go in.
  termios saved{};
  volatile sig_atomic_t haveSaved = 0;  // stdin is a terminal and `saved` its modes
  volatile sig_atomic_t active = 0;     // the terminal is in our modes now
  volatile sig_atomic_t resized = 0, continued = 0;
  int wakeRead = -1, wakeWrite = -1;
  struct sigaction previous[kSignalCount]{};

  // Written once before the handlers go in: what ends our use of the screen.
  // Two slots, so that a handler always finds a whole one while the other
  // is written.
  char restore[2][128] = {};
  volatile sig_atomic_t restoreLength[2] = {0, 0};
  volatile sig_atomic_t restoreSlot = 0;

  // The user's thread writes under `output`, so that an abort on the
  // program's thread has the last word.
  std::mutex output;
  bool aborted = false;

  // Between the program's thread and the user's: the screens, the end.
  presenter::State view;
  std::atomic<bool> beep{false};

  // The user's thread only.
  Renderer renderer;
  std::string input;   // bytes not yet decoded
  bool inputOpen = true;
  bool mouseOn = false;
  int cols = kCols, rows = kRows;
  Capabilities caps;
  bool messageShown = false;
  Clock::time_point start{};
  Clock::time_point lastByte{};

  void Reset() {
    haveSaved = 0;
    active = 0;
    resized = 0;
    continued = 0;
    wakeRead = wakeWrite = -1;
    aborted = beep = false;
    renderer = Renderer{};
    input.clear();
    inputOpen = true;
    mouseOn = messageShown = false;
    cols = kCols, rows = kRows;
    caps = Capabilities{};
    start = Clock::now();
    lastByte = {};
  }
};

// Never destroyed: an abort ends the process while the user's thread may
// still be in poll(2) with it.
State& g = *new State;

// Async-signal-safe: write(2) and poll(2) only.
void WriteAll(const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(kOut, bytes, count);
    if (n > 0) {
      bytes += n, count -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{kOut, POLLOUT, 0};
      poll(&out, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal has gone
    }
  }
}

// The user's thread: nothing is written while the terminal is not ours.
void Output(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(g.output);
  if (g.active) WriteAll(bytes.data(), bytes.size());
}

void Wake() {
  const int saved = errno;
  if (g.wakeWrite >= 0) (void)!write(g.wakeWrite, "", 1);
  errno = saved;
}

// Async-signal-safe.
void RestoreTerminal() {
  if (!g.active) return;
  g.active = 0;
  const int saved = errno;
  const int slot = g.restoreSlot;
  WriteAll(g.restore[slot], static_cast<size_t>(g.restoreLength[slot]));
  if (g.haveSaved) tcsetattr(kIn, TCSANOW, &g.saved);
  errno = saved;
}

void EnterRaw() {
  std::lock_guard<std::mutex> lock(g.output);
  if (g.aborted) return;
  if (g.haveSaved) {
    termios raw = g.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // No ISIG: Ctrl-C is a key, the machine's break.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(kIn, TCSANOW, &raw);
  }
  g.active = 1;
  g.mouseOn = false;
  g.renderer.valid = false;
  g.messageShown = false;
  const char enter[] = "\x1b[?1049h\x1b[?25l";
  WriteAll(enter, sizeof enter - 1);
}

void OnFatalSignal(int sig) {
  RestoreTerminal();
  // Installed with SA_RESETHAND and SA_NODEFER: this ends the process.
  raise(sig);
}

void OnStopSignal(int) {
  RestoreTerminal();
  struct sigaction stop{}, ours{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);  // stops here until SIGCONT (unless nobody could continue us)
  sigaction(SIGTSTP, &ours, nullptr);
  g.continued = 1;
  Wake();
}

void OnContinueSignal(int) {
  g.continued = 1;
  Wake();
}

void OnResizeSignal(int) {
  g.resized = 1;
  Wake();
}

void InstallHandlers() {
  int slot = 0;
  for (int sig : kFatalSignals) {
    struct sigaction sa{};
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &g.previous[slot++]);
  }
  void (*const others[])(int) = {OnStopSignal, OnContinueSignal, OnResizeSignal};
  for (size_t i = 0; i < std::size(kOtherSignals); ++i) {
    struct sigaction sa{};
    sa.sa_handler = others[i];
    sa.sa_flags = SA_RESTART | (kOtherSignals[i] == SIGTSTP ? SA_NODEFER : 0);
    sigemptyset(&sa.sa_mask);
    sigaction(kOtherSignals[i], &sa, &g.previous[slot++]);
  }
}

void RemoveHandlers() {
  int slot = 0;
  for (int sig : kFatalSignals) sigaction(sig, &g.previous[slot++], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &g.previous[slot++], nullptr);
}

bool Fits() { return g.cols >= kCols && g.rows >= kRows; }

bool Term(std::string_view prefix) {
  const char* term = std::getenv("TERM");
  return term && std::string_view(term).starts_with(prefix);
}

void MeasureSize() {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) == 0 || ioctl(kIn, TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_col > 0 && ws.ws_row > 0) g.cols = ws.ws_col, g.rows = ws.ws_row;
  }
  // A larger terminal shows the screen in its middle; a new font size
  // shows in the window's pixels.
  g.renderer.termCols = g.cols, g.renderer.termRows = g.rows;
  CellSize(g.caps, ws.ws_xpixel, ws.ws_ypixel, g.cols, g.rows, g.renderer.cellW, g.renderer.cellH);
}

// What ends our use of the screen, `first` before the rest.
void SetRestore(const std::string& first) {
  std::string restore = first + kRestore;
  if (Term("linux")) restore += kBelowScreen;
  const int slot = 1 - g.restoreSlot;
  restore.resize(std::min(restore.size(), sizeof g.restore[slot]));
  std::memcpy(g.restore[slot], restore.data(), restore.size());
  g.restoreLength[slot] = static_cast<sig_atomic_t>(restore.size());
  g.restoreSlot = slot;
}

// Asks the terminal what it can draw, unless the user has said.
void DetectGraphics() {
  const char* chosen = std::getenv("VOLTRIX_GRAPHICS");
  const bool blocks = chosen && std::string_view(chosen) == "blocks";
  // The Linux console draws no pictures and would show an APC string.
  if (g.haveSaved && isatty(kOut) && !blocks && !Term("linux")) {
    std::string keys;
    g.caps = Probe(kIn, kOut, true, kProbeLimit, keys);
    g.input += keys;
    if (!keys.empty()) g.lastByte = Clock::now();
  }
  g.renderer.pictures = ChoosePictures(chosen, g.caps);
  g.renderer.sixelMaxW = g.caps.sixelMaxW, g.renderer.sixelMaxH = g.caps.sixelMaxH;
  // Kitty keeps its images until told: they go with our screen.
  if (g.renderer.pictures == Pictures::Kitty) {
    std::string wipe;
    AppendKittyDelete(wipe, 0);
    SetRestore(wipe);
  }
  MeasureSize();
}

// xterm and the terminals that follow it take a request for a size; a
// multiplexer or the Linux console has none to give.
void AskForSize() {
  if (Fits() || !Term("xterm") || std::getenv("TMUX") || std::getenv("STY")) return;
  Output("\x1b[8;" + std::to_string(std::max(g.rows, kRows)) + ';' + std::to_string(std::max(g.cols, kCols)) + 't');
}

std::string ResizeHint() {
  if (std::getenv("TMUX")) return "In tmux: make the terminal around it larger, or: tmux resize-window -x 80 -y 25";
  if (Term("linux")) return "On the console: a smaller font gives more lines (setfont)";
  return "Make the window larger, or its font smaller";
}

// The line that says the program has ended: below the screen where there is
// room, else over its last row, highlighted.
std::string Cue() {
  const int below = g.renderer.originRow + g.renderer.areaRows;
  const int row = below < g.rows ? below : below - 1;
  std::string text = " " + g.view.ending.cue;
  text.resize(kCols, ' ');
  return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(g.renderer.originCol + 1) + "H\x1b[0;7m" + text +
         "\x1b[0m\x1b[?25l";
}

void Draw(const char* programName) {
  if (!Fits()) {
    if (g.messageShown) return;
    g.messageShown = true;
    g.renderer.valid = false;
    std::string out = "\x1b[?2026l";
    if (g.mouseOn) out += kMouseOff;
    g.mouseOn = false;
    out += "\x1b[0m\x1b[2J\x1b[H";
    out += std::string(programName) + " needs an 80 x 25 terminal; this one is " + std::to_string(g.cols) + " x " +
           std::to_string(g.rows) + ".\r\n" + ResizeHint() + ".\r\n";
    out += g.view.holding ? g.view.ending.cue : "Until then keys are not passed on; Ctrl-C ends the program.";
    Output(out);
    return;
  }
  g.messageShown = false;
  std::string out;
  // Mouse reports only while the program drives a mouse (some prompts take
  // a click with the pointer hidden): otherwise the user's own mouse keeps
  // selecting text.
  const Screen& screen = g.view.shown;
  const bool mouse = (screen.pointer.visible || screen.pointer.inUse) && !g.view.holding;
  if (mouse != g.mouseOn) {
    g.mouseOn = mouse;
    out += g.mouseOn ? kMouseOn : kMouseOff;
  }
  g.renderer.blinkOff = !g.view.phase.blinkOn;
  RenderFrame(g.renderer, screen, out);
  if (g.view.holding && g.view.ending.hold) out += "\x1b[?2026h" + Cue() + "\x1b[?2026l";
  Output(out);
}

void Deliver(const Decoded& d) {
  if (g.view.finished) {
    if (d.kind == Decoded::Kind::Key || (d.kind == Decoded::Kind::Mouse && d.press)) presenter::EndHold(g.view);
    return;
  }
  if (d.kind == Decoded::Kind::Key) {
    InputEvent ev;
    ev.type = InputEvent::Type::Key;
    ev.key = d.key;
    // Nothing typed blind reaches the program: only the way out does.
    if (!Fits()) {
      if (core::IsBreak(ev)) core::PostQuit();
      return;
    }
    core::PostEvent(ev);
    return;
  }
  if (d.kind != Decoded::Kind::Mouse || !Fits()) return;
  InputEvent ev;
  ev.button = d.button;
  CellToPixel(g.renderer, g.view.shown, d.col, d.row, ev.x, ev.y);
  if (d.press) {
    ev.type = InputEvent::Type::Move;
    core::PostEvent(ev);
    ev.type = InputEvent::Type::Press;
  } else {
    ev.type = InputEvent::Type::Release;
  }
  core::PostEvent(ev);
}

void ReadInput() {
  char buffer[512];
  const ssize_t n = read(kIn, buffer, sizeof buffer);
  if (n > 0) {
    g.input.append(buffer, static_cast<size_t>(n));
    g.lastByte = Clock::now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input or a hang-up: nobody is there to answer the program.
  g.inputOpen = false;
  if (g.view.finished) {
    presenter::EndHold(g.view);
  } else {
    core::PostQuit();
  }
}

void DecodeInput() {
  const bool settled = !g.inputOpen || Clock::now() - g.lastByte >= kEscTimeout;
  while (!g.input.empty()) {
    Decoded d;
    const size_t used = DecodeKey(g.input, settled, d);
    if (used == 0) break;
    g.input.erase(0, used);
    Deliver(d);
  }
}

int64_t Now() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - g.start).count(); }

int MillisUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left + 1, 0, 1000000));
}

void Loop(const char* programName) {
  for (;;) {
    if (g.continued) {
      g.continued = 0;
      EnterRaw();
      g.resized = 1;
    }
    if (g.resized) {
      g.resized = 0;
      MeasureSize();
      g.renderer.valid = false;
      g.messageShown = false;
      g.view.redraw = true;
    }
    if (g.beep.exchange(false)) Output("\a");
    int64_t now = Now();
    // Nobody is there to let a screen held until a key go.
    if (presenter::Update(g.view, now) && g.view.ending.seconds < 0 && !g.inputOpen) presenter::EndHold(g.view);
    if (presenter::DrawDue(g.view, now)) {
      Draw(programName);
      presenter::Drawn(g.view, now);
    }
    if (presenter::Over(g.view, now)) return;

    int timeout = -1;
    auto sooner = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    const int64_t wake = presenter::WakeAt(g.view, now);
    if (wake >= 0) sooner(static_cast<int>(std::clamp<int64_t>((wake - now + 999) / 1000, 0, 1000000)));
    if (!g.input.empty()) sooner(MillisUntil(g.lastByte + kEscTimeout));
    pollfd fds[2] = {{g.wakeRead, POLLIN, 0}, {g.inputOpen ? kIn : -1, POLLIN, 0}};
    if (poll(fds, 2, timeout) > 0) {
      if (fds[0].revents & POLLIN) {
        char drain[256];
        while (read(g.wakeRead, drain, sizeof drain) > 0) {
        }
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ReadInput();
    }
    DecodeInput();
  }
}

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(const Options& options, const ProgramInfo& info) : name_(info.name) { (void)options; }

  int Run(const std::function<int()>& program) override {
    g.Reset();
    int wake[2];
    if (pipe(wake) != 0) {
      ErrorLine(std::string(name_) + ": cannot start the terminal");
      return 1;
    }
    for (int fd : wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g.wakeRead = wake[0], g.wakeWrite = wake[1];
    g.view.Reset({kFrameMicros, false, "press a key", Wake});
    const char* term = std::getenv("TERM");
    g.renderer.colours = ChooseColours(std::getenv("COLORTERM"), term, TerminfoColours(term));
    g.renderer.blocks = ChooseBlocks(std::getenv("VOLTRIX_BLOCKS"), term);
    SetRestore("");
    if (tcgetattr(kIn, &g.saved) == 0) g.haveSaved = 1;
    MeasureSize();
    InstallHandlers();
    EnterRaw();
    DetectGraphics();
    AskForSize();
    speaker::Start();

    // The program's thread leaves the signals to this one.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    std::thread thread([&program] { presenter::Finished(g.view, program()); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    Loop(name_);
    RestoreTerminal();
    RemoveHandlers();
    thread.join();
    speaker::Stop();
    close(g.wakeRead);
    close(g.wakeWrite);
    g.wakeRead = g.wakeWrite = -1;
    std::lock_guard<std::mutex> lock(g.view.lock);
    return g.view.exitCode;
  }

  void Present(const Screen& screen) override { presenter::Present(g.view, screen); }

  void ToneOn(int hz) override { speaker::Play(hz); }
  void ToneOff() override { speaker::Play(0); }

  void Beep() override {
    if (speaker::Play(-1)) return;
    g.beep = true;
    Wake();
  }

  void Abort() override {
    speaker::Mute();
    speaker::Stop();  // its thread must be gone before the process ends
    std::lock_guard<std::mutex> lock(g.output);
    g.aborted = true;
    RestoreTerminal();
  }

  bool RealTime() const override { return true; }

 private:
  const char* name_;
};

}  // namespace
}  // namespace terminal

std::unique_ptr<FrontEnd> MakeTerminal(const Options& options, const ProgramInfo& info) {
  return std::make_unique<terminal::TerminalFrontEnd>(options, info);
}

}  // namespace host
