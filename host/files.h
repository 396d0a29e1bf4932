// Host files behind MS-DOS's file services: a small handle table over POSIX
// descriptors, MS-DOS error numbers, the data folder, and injected faults.
#pragma once

#include <string>
#include <vector>

namespace host::files {

struct State {
  std::vector<int> fds;  // handle -> descriptor, -1 free
  std::string dataDir;   // resolved at the session's start
  int failRead = 0, failWrite = 0, failOpen = 0;  // calls until a fault, 0 none
};
extern State state;

// The data folder: --data-dir, else the executable's folder when writable,
// else $XDG_DATA_HOME/<program> or ~/.local/share/<program>.
std::string ResolveDataDir(const std::string& option, const std::string& exePath,
                           const std::string& program);
// Closes every handle still open. Armed faults stay until Disarm.
void Reset(const std::string& dataDir);
void Disarm();

}  // namespace host::files
