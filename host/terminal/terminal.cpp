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
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "host/frontend.h"
#include "host/terminal/keys.h"
#include "host/terminal/render.h"

namespace host {
namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIn = 0, kOut = 1;
// At most about 30 redraws a second: a fast program never floods a slow link.
constexpr auto kFrameInterval = std::chrono::milliseconds(33);
// A lone ESC is the Esc key once nothing has followed it for this long.
constexpr auto kEscTimeout = std::chrono::milliseconds(50);

// The terminal as the shell had it: no half-done synchronised update, no
// mouse reports, default colours, the cursor shown below the drawn screen.
constexpr char kRestore[] = "\x1b[?2026l\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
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

  // The user's thread writes under `output`, so that an abort on the
  // program's thread has the last word.
  std::mutex output;
  bool aborted = false;

  // Between the program's thread and the user's, under `mutex`.
  std::mutex mutex;
  Screen presented;
  bool fresh = false;
  bool beep = false;
  std::atomic<bool> finished{false};
  int exitCode = 0;

  // The user's thread only.
  Screen screen;
  Renderer renderer;
  std::string input;   // bytes not yet decoded
  bool inputOpen = true;
  bool mouseOn = false;
  int cols = kCols, rows = kRows;
  bool messageShown = false;
  bool holding = false, holdOver = false;
  Clock::time_point lastByte{};

  void Reset() {
    haveSaved = 0;
    active = 0;
    resized = 0;
    continued = 0;
    wakeRead = wakeWrite = -1;
    presented = Screen{};
    aborted = fresh = beep = false;
    finished = false;
    exitCode = 0;
    screen = Screen{};
    renderer = Renderer{};
    input.clear();
    inputOpen = true;
    mouseOn = messageShown = holding = holdOver = false;
    cols = kCols, rows = kRows;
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
  WriteAll(kRestore, sizeof kRestore - 1);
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
  WriteAll("\x1b[?25l", 6);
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

void MeasureSize() {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) == 0 || ioctl(kIn, TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_col > 0 && ws.ws_row > 0) g.cols = ws.ws_col, g.rows = ws.ws_row;
  }
}

void Draw(const char* programName) {
  if (g.cols < kCols || g.rows < kRows) {
    if (g.messageShown) return;
    g.messageShown = true;
    g.renderer.valid = false;
    std::string out = "\x1b[?2026l";
    if (g.mouseOn) out += kMouseOff;
    g.mouseOn = false;
    out += "\x1b[0m\x1b[2J\x1b[H";
    out += std::string(programName) + " needs an 80 x 25 terminal; this one is " + std::to_string(g.cols) +
           " x " + std::to_string(g.rows);
    Output(out);
    return;
  }
  g.messageShown = false;
  std::string out;
  // Mouse reports only while the program shows a pointer: otherwise the
  // user's own mouse keeps selecting text.
  if (g.screen.pointer.visible != g.mouseOn) {
    g.mouseOn = g.screen.pointer.visible;
    out += g.mouseOn ? kMouseOn : kMouseOff;
  }
  RenderFrame(g.renderer, g.screen, out);
  Output(out);
}

void Deliver(const Decoded& d) {
  if (g.holding) {
    if (d.kind == Decoded::Kind::Key || (d.kind == Decoded::Kind::Mouse && d.press)) g.holdOver = true;
    return;
  }
  if (d.kind == Decoded::Kind::Key) {
    InputEvent ev;
    ev.type = InputEvent::Type::Key;
    ev.key = d.key;
    core::PostEvent(ev);
    return;
  }
  if (d.kind != Decoded::Kind::Mouse || d.col >= kCols || d.row >= kRows) return;
  // The centre of the cell, in the machine's pixels.
  InputEvent ev;
  ev.button = d.button;
  ev.x = g.screen.cellWidth * d.col + g.screen.cellWidth / 2;
  ev.y = g.screen.cellHeight * d.row + g.screen.cellHeight / 2;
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
  if (g.holding) {
    g.holdOver = true;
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

int MillisUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<int64_t>(left + 1, 0, 1000000));
}

void Loop(const Options& options, const char* programName) {
  Clock::time_point lastDraw{}, holdEnd{};
  bool dirty = true;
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
      dirty = true;
    }
    // Read before the screen is taken: the program's last screen came first.
    const bool finished = g.finished;
    bool beep = false;
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      if (g.fresh) {
        g.screen = g.presented;
        g.fresh = false;
        dirty = true;
      }
      std::swap(beep, g.beep);
    }
    if (beep) Output("\a");
    if (!g.holding && finished) {
      g.holding = true;
      g.holdOver = options.hold == 0 || (options.hold < 0 && !g.inputOpen);
      holdEnd = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(std::max(0.0, options.hold) * 1000));
    }
    // The last screen is drawn at once, whatever the rate.
    if (dirty && (g.holding || Clock::now() - lastDraw >= kFrameInterval)) {
      Draw(programName);
      lastDraw = Clock::now();
      dirty = false;
    }
    if (g.holding && (g.holdOver || (options.hold > 0 && Clock::now() >= holdEnd))) return;

    int timeout = -1;
    auto sooner = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    if (dirty) sooner(MillisUntil(lastDraw + kFrameInterval));
    if (!g.input.empty()) sooner(MillisUntil(g.lastByte + kEscTimeout));
    if (g.holding && options.hold > 0) sooner(MillisUntil(holdEnd));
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
  TerminalFrontEnd(const Options& options, const ProgramInfo& info) : options_(options), name_(info.name) {}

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
    g.renderer.colours = ChooseColours(std::getenv("COLORTERM"), std::getenv("TERM"));
    g.renderer.blocks = ChooseBlocks(std::getenv("VOLTRIX_BLOCKS"));
    if (tcgetattr(kIn, &g.saved) == 0) g.haveSaved = 1;
    MeasureSize();
    InstallHandlers();
    EnterRaw();

    // The program's thread leaves the signals to this one.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    std::thread thread([&program] {
      g.exitCode = program();
      g.finished = true;
      Wake();
    });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    Loop(options_, name_);
    RestoreTerminal();
    RemoveHandlers();
    thread.join();
    close(g.wakeRead);
    close(g.wakeWrite);
    g.wakeRead = g.wakeWrite = -1;
    return g.exitCode;
  }

  void Present(const Screen& screen) override {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      g.presented = screen;
      wake = !g.fresh;  // else the last one has not been taken: the UI is awake
      g.fresh = true;
    }
    if (wake) Wake();
  }

  void Beep() override {
    {
      std::lock_guard<std::mutex> lock(g.mutex);
      g.beep = true;
    }
    Wake();
  }

  void Abort() override {
    std::lock_guard<std::mutex> lock(g.output);
    g.aborted = true;
    RestoreTerminal();
  }

  bool RealTime() const override { return true; }

 private:
  Options options_;
  const char* name_;
};

}  // namespace
}  // namespace terminal

std::unique_ptr<FrontEnd> MakeTerminal(const Options& options, const ProgramInfo& info) {
  return std::make_unique<terminal::TerminalFrontEnd>(options, info);
}

}  // namespace host
