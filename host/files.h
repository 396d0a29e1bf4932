// Host files behind MS-DOS's file services: a small handle table over POSIX
// descriptors, rewrites through shadow copies, MS-DOS error numbers, the data
// folder, and the faults that tests arm.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host::files {

// The file operations, each of which a test can make fail. Shadow and Replace
// are the two steps of a rewrite that a folder may refuse (making the shadow,
// renaming it over the file): refused, the file is written in place instead.
enum class Op : uint8_t { Open, Read, Write, Seek, Close, Rename, Remove, Shadow, Replace };
constexpr int kOps = 9;

// An armed fault of one operation.
struct Fault {
  int countdown = 0;     // calls until the fault, 1 the next; 0 disarmed
  int error = 0;         // MS-DOS error number; 0 the operation's usual one
  bool sticky = false;   // every call after it fails too
  int bytes = -1;        // Write: >= 0 writes only this many bytes, no error
};

// An open file. Creating a file writes to a hidden shadow beside it ("." +
// name + ".~new", a number after it when taken) that takes the file's name at
// close, so the file is always either the old one (or none) or the whole new
// one. Where the folder lets the file be written but not replaced (no shadow
// can be made there, or the rename is refused), the finished shadow is
// written over the file in place at close.
struct Handle {
  int fd = -1;           // -1: a free entry
  std::string shadow;    // the shadow's name; empty: nameless, or no shadow
  std::string target;    // the file the shadow replaces; empty: written in place
  int error = 0;         // the first failed or short write to the shadow
};

struct State {
  std::vector<Handle> handles;
  std::string dataDir;   // resolved at the session's start
  std::array<Fault, kOps> faults{};
};
extern State state;

// The data folder: --data-dir, else the executable's folder when writable,
// else $XDG_DATA_HOME/<program> or ~/.local/share/<program>.
std::string ResolveDataDir(const std::string& option, const std::string& exePath,
                           const std::string& program);
// A folder of the user's for the program: $VARIABLE/<program> when the
// variable holds an absolute path, else ~/<underHome>/<program>.
std::string UserFolder(const char* variable, const char* underHome, const std::string& program);
// Where the window's screenshots go: $XDG_PICTURES_DIR/<program>, else
// ~/Pictures/<program>.
std::string PicturesDir(const std::string& program);
// A path as the user reads it: the home folder as "~".
std::string ShortPath(const std::string& path);
// Closes every handle still open. A rewrite that was never closed is thrown
// away and leaves the old file; shadows that a killed process left behind
// are left alone. Armed faults stay until Disarm.
void Reset(const std::string& dataDir);
void Disarm();

}  // namespace host::files
