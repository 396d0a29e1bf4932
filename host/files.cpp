// Host files: open, read, write, seek, close, rename and remove on POSIX, each
// failure as a negated MS-DOS error number; tests can make the Nth call fail.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "host/host.h"

namespace host {
namespace files {

State state;

namespace {

// MS-DOS error numbers.
constexpr int kNotFound = 2, kPathNotFound = 3, kTooManyOpen = 4, kAccessDenied = 5,
              kBadHandle = 6, kInvalidFunction = 1, kSeekError = 25, kWriteFault = 29,
              kReadFault = 30;

int DosError(int err, int otherwise) {
  switch (err) {
    case ENOENT: return -kNotFound;
    case ENOTDIR: return -kPathNotFound;
    case EACCES: case EPERM: case EISDIR: case EROFS: case EEXIST: return -kAccessDenied;
    case EMFILE: case ENFILE: return -kTooManyOpen;
    case EBADF: return -kAccessDenied;  // a handle opened for the other direction
    default: return -otherwise;
  }
}

// Counts a call down to an armed fault; true when this call is the one.
bool Fault(int& counter) {
  if (counter <= 0) return false;
  return --counter == 0;
}

int Descriptor(int handle) {
  if (handle < 0 || handle >= static_cast<int>(state.fds.size())) return -1;
  return state.fds[handle];
}

// A file created in the data folder creates the folder first.
void MakeDataDirFor(const std::string& path) {
  const std::string& dir = state.dataDir;
  if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 ||
      path[dir.size()] != '/') {
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
}

}  // namespace

std::string ResolveDataDir(const std::string& option, const std::string& exePath,
                           const std::string& program) {
  if (!option.empty()) return option;
  std::string exeDir = std::filesystem::path(exePath).parent_path().string();
  if (!exeDir.empty() && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + program;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/" + program;
}

void Reset(const std::string& dataDir) {
  for (int fd : state.fds) {
    if (fd >= 0) ::close(fd);
  }
  state.fds.clear();
  state.dataDir = dataDir;
}

void Disarm() { state.failRead = state.failWrite = state.failOpen = 0; }

}  // namespace files

using files::state;

int FileOpen(const std::string& hostPath, OpenMode mode) {
  if (files::Fault(state.failOpen)) return -files::kAccessDenied;
  int flags = O_RDONLY;
  switch (mode) {
    case OpenMode::Read: flags = O_RDONLY; break;
    case OpenMode::Write: flags = O_WRONLY; break;
    case OpenMode::ReadWrite: flags = O_RDWR; break;
    case OpenMode::Create:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      files::MakeDataDirFor(hostPath);
      break;
  }
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return files::DosError(errno, files::kAccessDenied);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // MS-DOS opens no folder
    ::close(fd);
    return -files::kAccessDenied;
  }
  for (size_t i = 0; i < state.fds.size(); ++i) {
    if (state.fds[i] < 0) {
      state.fds[i] = fd;
      return static_cast<int>(i);
    }
  }
  state.fds.push_back(fd);
  return static_cast<int>(state.fds.size() - 1);
}

int FileRead(int handle, void* buffer, int count) {
  int fd = files::Descriptor(handle);
  if (fd < 0) return -files::kBadHandle;
  if (files::Fault(state.failRead)) return -files::kReadFault;
  int done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return files::DosError(errno, files::kReadFault);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int FileWrite(int handle, const void* buffer, int count) {
  int fd = files::Descriptor(handle);
  if (fd < 0) return -files::kBadHandle;
  if (files::Fault(state.failWrite)) return -files::kWriteFault;
  int done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A full disk writes fewer bytes, as MS-DOS reports it.
    if (n < 0 && errno == ENOSPC && done > 0) break;
    if (n < 0) return files::DosError(errno, files::kWriteFault);
    done += static_cast<int>(n);
  }
  return done;
}

int64_t FileSeek(int handle, int64_t offset, int whence) {
  int fd = files::Descriptor(handle);
  if (fd < 0) return -files::kBadHandle;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (whence < 0 || whence > 2) return -files::kInvalidFunction;
  off_t at = ::lseek(fd, static_cast<off_t>(offset), kWhence[whence]);
  if (at < 0) return files::DosError(errno, files::kSeekError);
  return static_cast<int64_t>(at);
}

int FileClose(int handle) {
  int fd = files::Descriptor(handle);
  if (fd < 0) return -files::kBadHandle;
  state.fds[handle] = -1;
  return ::close(fd) == 0 ? 0 : files::DosError(errno, files::kWriteFault);
}

int FileRename(const std::string& from, const std::string& to) {
  struct stat st;
  if (::stat(to.c_str(), &st) == 0) return -files::kAccessDenied;  // MS-DOS replaces nothing
  if (::rename(from.c_str(), to.c_str()) != 0) return files::DosError(errno, files::kAccessDenied);
  return 0;
}

int FileRemove(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -files::kAccessDenied;
  if (::unlink(hostPath.c_str()) != 0) return files::DosError(errno, files::kAccessDenied);
  return 0;
}

}  // namespace host
