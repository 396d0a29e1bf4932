// MS-DOS's handle file services on the host's files, the standard device
// handles (CON with its cooked line input, AUX and PRN as empty devices) and
// drive C:, the data folder, with its paths.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "platform/dos/dos.h"
#include "platform/dos/state.h"

namespace dos {

namespace {

constexpr size_t kLineMax = 126;  // the 128-byte input buffer less CR LF

enum Error { kBadFunction = 1, kPathNotFound = 3, kTooManyOpen = 4, kBadHandle = 6, kBadAccess = 12 };

bool IsConsole(int h) { return h >= 0 && h <= 2; }
bool IsDevice(int h) { return h >= 0 && h < kFirstDisk; }
bool IsDisk(int h) { return h >= kFirstDisk && h < kHandles && state.hostHandle[h] >= 0; }

// Cooked console input, as function 0Ah gives it: echoed, Backspace edits, a
// Ctrl-C breaks and starts the line anew, Enter ends it with CR LF.
void ReadLine() {
  state.line.clear();
  state.linePos = 0;
  if (!state.console.read) return;  // no console: end of input
  for (;;) {
    uint8_t c = ConsoleRead();
    if (c == 3) {
      state.line.clear();
      Break();
    } else if (c == '\r') {
      state.line += "\r\n";
      ConsoleWrite('\r');
      ConsoleWrite('\n');
      return;
    } else if (c == 8) {
      if (state.line.empty()) continue;
      state.line.pop_back();
      ConsoleWrite(8);
      ConsoleWrite(' ');
      ConsoleWrite(8);
    } else if (c == 0) {
      // the first byte of an extended key: no editing keys here
    } else if (state.line.size() >= kLineMax) {
      ConsoleWrite(7);
    } else {
      state.line += static_cast<char>(c);
      ConsoleWrite(c);
    }
  }
}

int ReadConsole(void* buffer, int count) {
  if (state.linePos >= state.line.size()) ReadLine();
  size_t n = std::min(static_cast<size_t>(count), state.line.size() - state.linePos);
  std::memcpy(buffer, state.line.data() + state.linePos, n);
  state.linePos += n;
  return static_cast<int>(n);
}

int OpenHost(std::string_view path, host::OpenMode mode) {
  int h = kFirstDisk;
  while (h < kHandles && state.hostHandle[h] >= 0) ++h;
  if (h == kHandles) return -kTooManyOpen;
  std::string hostPath;
  if (!HostPath(path, hostPath)) return -kPathNotFound;
  int hh = host::FileOpen(hostPath, mode);
  if (hh < 0) return hh;
  state.hostHandle[h] = hh;
  return h;
}

}  // namespace

int Create(std::string_view path) { return OpenHost(path, host::OpenMode::Create); }

int Open(std::string_view path, Access access) {
  switch (access) {
    case kRead: return OpenHost(path, host::OpenMode::Read);
    case kWrite: return OpenHost(path, host::OpenMode::Write);
    case kReadWrite: return OpenHost(path, host::OpenMode::ReadWrite);
  }
  return -kBadAccess;
}

int Close(int handle) {
  if (IsDevice(handle)) return 0;  // the standard devices stay open
  if (!IsDisk(handle)) return -kBadHandle;
  int r = host::FileClose(state.hostHandle[handle]);
  state.hostHandle[handle] = -1;
  return r < 0 ? r : 0;
}

int Read(int handle, void* buffer, int count) {
  if (count <= 0) return IsDevice(handle) || IsDisk(handle) ? 0 : -kBadHandle;
  if (IsConsole(handle)) return ReadConsole(buffer, count);
  if (IsDevice(handle)) return 0;
  if (!IsDisk(handle)) return -kBadHandle;
  return host::FileRead(state.hostHandle[handle], buffer, count);
}

int Write(int handle, const void* buffer, int count) {
  if (count <= 0) return IsDevice(handle) || IsDisk(handle) ? 0 : -kBadHandle;
  if (IsConsole(handle)) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    for (int i = 0; i < count; ++i) WriteChar(p[i]);
    return count;
  }
  if (IsDevice(handle)) return count;  // AUX and PRN: nobody listens
  if (!IsDisk(handle)) return -kBadHandle;
  return host::FileWrite(state.hostHandle[handle], buffer, count);
}

long Seek(int handle, long offset, int whence) {
  if (whence < 0 || whence > 2) return -kBadFunction;
  if (IsDevice(handle)) return 0;
  if (!IsDisk(handle)) return -kBadHandle;
  return static_cast<long>(host::FileSeek(state.hostHandle[handle], offset, whence));
}

int Delete(std::string_view path) {
  std::string hostPath;
  if (!HostPath(path, hostPath)) return -kPathNotFound;
  int r = host::FileRemove(hostPath);
  return r < 0 ? r : 0;
}

int Rename(std::string_view from, std::string_view to) {
  std::string hostFrom, hostTo;
  if (!HostPath(from, hostFrom) || !HostPath(to, hostTo)) return -kPathNotFound;
  int r = host::FileRename(hostFrom, hostTo);
  return r < 0 ? r : 0;
}

bool HostPath(std::string_view dosPath, std::string& hostPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (dosPath[0] != 'C' && dosPath[0] != 'c') return false;
    dosPath.remove_prefix(2);
  }
  std::vector<std::string_view> names;
  while (!dosPath.empty()) {
    size_t end = dosPath.find_first_of("\\/");
    std::string_view name = dosPath.substr(0, end);
    dosPath.remove_prefix(end == std::string_view::npos ? dosPath.size() : end + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (names.empty()) return false;  // above the root of the drive
      names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  hostPath = host::DataDir();
  for (std::string_view name : names) (hostPath += '/') += name;
  return true;
}

std::string ProgramPath() { return "C:\\" + host::DosName(); }

}  // namespace dos
