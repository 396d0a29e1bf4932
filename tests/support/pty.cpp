// The pseudo-terminal's two sides: a shell-like parent of the program on the
// far one, the test on the near one.
#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace test_support {

// Runs a program on the far side of a pseudo-terminal under a forked go-between that waits for it
// and passes on its exit status. The test writes to the master, and Pump adds what comes back to
// both `output` and the screen reader; waiting methods go through Until, which pumps between
// checks. Row and Shows count from the centred machine screen, ShowsLine from the terminal's own
// top. A successful Wait reaps the go-between and leaves the destructor nothing to kill.
Pty::Pty(const std::function<int()>& child, Size size, bool noInput, const std::vector<std::string>& env)
    : vt(size.cols, size.rows) {
  Place(size.cols, size.rows);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(size.cols), ws.ws_row = static_cast<unsigned short>(size.rows);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
  tcgetattr(slave, &before);
  int report[2];
  if (pipe(report) != 0) return;
  shell = fork();
  if (shell == 0) {
    close(master);
    close(report[0]);
    login_tty(slave);
    const pid_t pid = fork();
    if (pid == 0) {
      // Taking the foreground from a background group raises SIGTTOU, which would stop the process
      // here; the default comes back afterwards because an ignored signal stays ignored across
      // exec.
      signal(SIGTTOU, SIG_IGN);
      setpgid(0, 0);
      tcsetpgrp(0, getpid());
      signal(SIGTTOU, SIG_DFL);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      unsetenv("TMUX");
      setenv("TERM", "xterm", 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      if (noInput) dup2(open("/dev/null", O_RDONLY), 0);
      // _exit skips the exit handlers and stdio buffers inherited from the test process.
      _exit(child());
    }
    (void)!write(report[1], &pid, sizeof pid);
    int status = 0;
    waitpid(pid, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  close(report[1]);
  (void)!read(report[0], &program, sizeof program);
  close(report[0]);
  // Lets the read loop in Pump end once the terminal is drained, instead of blocking.
  fcntl(master, F_SETFL, O_NONBLOCK);
}

Pty::~Pty() {
  if (shell > 0 && waitpid(shell, nullptr, WNOHANG) == 0) {
    // Killing the program rather than the go-between lets the latter reap it and exit, which the
    // next waitpid collects.
    kill(program, SIGKILL);
    waitpid(shell, nullptr, 0);
  }
  close(master);
  close(slave);
}

void Pty::Pump(int ms) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<size_t>(n));
    vt.Feed(std::string(buffer, static_cast<size_t>(n)));
  }
}

void Pty::Place(int cols, int rows) {
  const bool fits = cols >= host::kCols && rows >= host::kRows;
  // A 100 x 30 terminal gives left 10 and top 2; one too small in either direction puts the screen
  // at the corner.
  left = fits ? (cols - host::kCols) / 2 : 0;
  top = fits ? (rows - host::kRows) / 2 : 0;
}

void Pty::Resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols), ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(master, TIOCSWINSZ, &ws);  // the program's group gets SIGWINCH
  vt = Vt(cols, rows);
  vt.alternate = true;
  Place(cols, rows);
}

std::string Pty::Row(int row) const { return vt.Line(top + row, std::min(host::kCols, vt.cols), left); }

bool Pty::Shows(int row, const std::string& text, int seconds) {
  return Until([&] { return Row(row).rfind(text, 0) == 0; }, seconds);
}

bool Pty::ShowsLine(int line, const std::string& text) {
  return Until([&] { return vt.Line(line, vt.cols).find(text) != std::string::npos; });
}

bool Pty::Type(const std::string& bytes) {
  return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int Pty::Wait(int seconds) {
  int status = -1;
  if (!Until([&] { return waitpid(shell, &status, WNOHANG) == shell; }, seconds)) return -1;
  // Picks up output written just before the exit, after the last pump.
  Pump(0);
  shell = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

termios Pty::Modes() const {
  termios t{};
  tcgetattr(master, &t);
  return t;
}

bool Pty::Stopped() const {
  std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
  std::string pid, name, state;
  stat >> pid >> name >> state;
  return state == "T";
}

int Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails; shells use the same code for a command not found.
  return 127;
}

}  // namespace test_support
