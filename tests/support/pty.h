// A program run in a pseudo-terminal, as from a shell: keys typed into it,
// its output read back through a screen reader, its exit code and the
// terminal's modes afterwards.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/vt.h"

namespace test_support {

struct Pty {
  struct Size {
    int cols = 100, rows = 30;
  };

  int master = -1, slave = -1;
  pid_t shell = -1, program = -1;
  std::string output;
  termios before{};
  Vt vt;
  int left = 0, top = 0;  // where the machine's 80 x 25 screen sits: in the middle

  // Forks a shell-like child on the terminal's far side; the program (`child`,
  // whose result is the exit code; it may exec) runs in a process group of its
  // own in the foreground, so that a stop signal really stops it. TERM is
  // xterm, TMUX is unset; `env` entries ("NAME=value") are added, and with
  // `noInput` standard input is /dev/null.
  Pty(const std::function<int()>& child, Size size, bool noInput = false, const std::vector<std::string>& env = {});
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Reads what came within `ms`.
  void Pump(int ms);
  // Reads the output until `done` holds; false if it never does in `seconds`.
  template <typename Done>
  bool Until(Done done, int seconds = 20) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      Pump(20);
    }
    return true;
  }

  void Resize(int cols, int rows);
  // A row of the machine's screen as the terminal shows it.
  std::string Row(int row) const;
  bool Shows(int row, const std::string& text, int seconds = 20);
  // A line of the terminal itself holds `text`.
  bool ShowsLine(int line, const std::string& text);
  // True when every byte went in.
  bool Type(const std::string& bytes);
  // The shell's exit code: the program's, or 128 + the signal that ended it;
  // -1 when it did not end in `seconds`.
  int Wait(int seconds = 20);
  termios Modes() const;
  bool Stopped() const;

 private:
  void Place(int cols, int rows);
};

// Runs an executable with these arguments (argv[0] is the path) as the child.
int Exec(const std::vector<std::string>& argv);

}  // namespace test_support
