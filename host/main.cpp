// A program's whole life under the host: the command line, the script, the
// choice of front end, the run, the final dumps and the exit code.
#include <unistd.h>

#include <cstdio>

#include "host/core.h"
#include "host/files.h"
#include "host/usage.h"

namespace host {
namespace {

std::string ExePath(const char* argv0) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return argv0 ? argv0 : "";
  return std::string(buf, static_cast<size_t>(n));
}

// The terminal front end draws on standard output and reads standard input:
// both must be the user's terminal.
bool HaveTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

constexpr const char* kNeedsTerminal =
    "the terminal front end needs a terminal on standard input and output; without one, run it with "
    "--headless --script=FILE";

std::unique_ptr<FrontEnd> Terminal(const Options& o, const ProgramInfo& info, std::string& why) {
#ifdef VOLTRIX_HAVE_TERMINAL
  if (!HaveTerminal()) {
    why = kNeedsTerminal;
    return nullptr;
  }
  if (auto fe = MakeTerminal(o, info)) return fe;
  why = "the terminal cannot be used";
#else
  (void)o, (void)info;
  why = "the terminal is not available in this build";
#endif
  return nullptr;
}

std::unique_ptr<FrontEnd> Choose(const Options& o, const ProgramInfo& info, std::string& why) {
#ifdef VOLTRIX_HAVE_WEB
  // A page shows the program one way only: on its canvas.
  (void)why;
  return MakeWeb(o, info);
#endif
  switch (o.display) {
    case Display::Headless: return MakeHeadless(o);
    case Display::Window:
#ifdef VOLTRIX_HAVE_WINDOW
      if (auto fe = MakeWindow(o, info)) return fe;
      why = "no window: " + WindowProblem();
#else
      why = "the window is not available in this build";
#endif
      return nullptr;
    case Display::Terminal: return Terminal(o, info, why);
    case Display::Auto: break;
  }
#ifdef VOLTRIX_WINDOW_SDL
  // No window where one was built for: say why once, then go on in the terminal.
  if (auto fe = MakeWindow(o, info)) return fe;
  const std::string noWindow = "no window (" + WindowProblem() + ")";
  std::unique_ptr<FrontEnd> fe = Terminal(o, info, why);
  if (fe) ErrorLine(std::string(info.name) + ": " + noWindow + "; using the terminal");
  if (!fe) why = noWindow + ", and " + why;
  return fe;
#else
  return Terminal(o, info, why);
#endif
}

}  // namespace

int Main(int argc, const char* const* argv, const ProgramInfo& info) {
  std::string error;
  Options o;
  if (!ParseOptions(argc, argv, o, error)) {
    ErrorLine(std::string(info.name) + ": " + error);
    return 2;
  }
  o.maxCode = info.maxCode;
  core::Session session;
  session.options = o;
  if (o.help || o.version) {
    const std::string dataDir = files::ResolveDataDir(o.dataDir, ExePath(argc > 0 ? argv[0] : nullptr), info.name);
    std::fputs((o.help ? Usage(info, dataDir) : VersionLine(info)).c_str(), stdout);
    std::fflush(stdout);
    return 0;
  }
  if (!o.script.empty() && !script::Load(o.script, session.script, error, o.maxCode)) {
    ErrorLine(error);
    return 2;
  }
  std::unique_ptr<FrontEnd> fe = Choose(o, info, error);
  if (!fe) {
    ErrorLine(std::string(info.name) + ": " + error);
    return 2;
  }
  session.name = info.name;
  session.dosName = info.dosName;
  session.exePath = ExePath(argc > 0 ? argv[0] : nullptr);
  session.frontEnd = fe.get();
  if (!core::Start(std::move(session), error)) {
    ErrorLine(std::string(info.name) + ": " + error);
    return 2;
  }
  int code = fe->Run([&info] { return core::RunProgram(info.boot); });
  core::Finish(code);
  return code;
}

}  // namespace host
