// The window where the program was built without SDL2: never available, so
// the host falls back to the terminal.
#include "host/frontend.h"

namespace host {

bool WindowAvailable() { return false; }

std::unique_ptr<FrontEnd> MakeWindow(const Options& options, const ProgramInfo& info) {
  (void)options;
  (void)info;
  return nullptr;
}

std::string WindowProblem() { return "this build has no window (built without SDL2)"; }

}  // namespace host
