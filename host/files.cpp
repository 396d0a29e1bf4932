// Host files: open, read, write, seek, close, rename and remove on POSIX, each
// failure as a negated MS-DOS error number. A created file is written to a
// shadow copy that takes the file's name at close (or, where the folder will
// not have the file replaced, is written over it); tests can make the Nth
// call of any operation fail.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/host.h"

namespace host {
namespace files {

State state;

namespace {

// MS-DOS error numbers.
constexpr int kNotFound = 2, kPathNotFound = 3, kTooManyOpen = 4, kAccessDenied = 5,
              kBadHandle = 6, kInvalidFunction = 1, kSeekError = 25, kWriteFault = 29,
              kReadFault = 30;

// What a failing operation reports unless the test names an error. A close
// that cannot get the data to the disk is a write fault: 6 would say that the
// caller passed a bad handle, which is the caller's fault, not the disk's.
constexpr std::array<int, kOps> kUsualError = {kAccessDenied, kReadFault,    kWriteFault,
                                                kSeekError,    kWriteFault,   kAccessDenied,
                                                kAccessDenied, kAccessDenied, kAccessDenied};
static_assert(static_cast<int>(Op::Replace) + 1 == kOps);

// Shadow names tried for one file; more rewrites of it at once are refused.
constexpr int kShadows = 64;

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

// Counts a call of `op`; the armed fault when this call is to fail.
const Fault* Trip(Op op) {
  Fault& f = state.faults[static_cast<size_t>(op)];
  if (f.countdown <= 0) return nullptr;
  if (f.countdown > 1) {
    --f.countdown;
    return nullptr;
  }
  if (!f.sticky) f.countdown = 0;
  return &f;
}

int Failure(Op op, const Fault& f) {
  return -(f.error > 0 ? f.error : kUsualError[static_cast<size_t>(op)]);
}

Handle* Find(int handle) {
  if (handle < 0 || handle >= static_cast<int>(state.handles.size())) return nullptr;
  Handle& h = state.handles[handle];
  return h.fd < 0 ? nullptr : &h;
}

// Closes without keeping anything new: a shadow goes, the old file stays.
void Discard(const Handle& h) {
  ::close(h.fd);
  if (!h.shadow.empty()) ::unlink(h.shadow.c_str());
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

int WriteAll(int fd, const void* buffer, int count) {
  int done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A full disk writes fewer bytes, as MS-DOS reports it.
    if (n < 0 && errno == ENOSPC && done > 0) break;
    if (n < 0) return DosError(errno, kWriteFault);
    done += static_cast<int>(n);
  }
  return done;
}

// The folder's answers that say a file may not be made or replaced there,
// while the file itself may still be written.
bool Refused(int err) { return err == EACCES || err == EPERM; }

bool IsPlainFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens `path` as MS-DOS's create does, truncating it where it stands; an
// existing file is opened without asking to create it, which a sticky folder
// may refuse for another user's file.
int OpenInPlace(const std::string& path, bool create, Handle& h) {
  h.fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  return h.fd < 0 ? DosError(errno, kAccessDenied) : 0;
}

// A hidden shadow beside `target` with the given permissions: `refused` when
// the folder will not have it (or a test says so), an error when it cannot
// be made for another reason (a full disk: nothing may be written in place).
int OpenShadow(const std::filesystem::path& target, mode_t mode, Handle& h, bool& refused) {
  refused = Trip(Op::Shadow) != nullptr;
  if (refused) return 0;
  std::string stem = (target.parent_path() / ("." + target.filename().string() + ".~new")).string();
  for (int i = 0; i < kShadows; ++i) {
    std::string shadow = i == 0 ? stem : stem + std::to_string(i);
    int fd = ::open(shadow.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0 && Refused(errno)) break;
    if (fd < 0) return DosError(errno, kAccessDenied);
    h.fd = fd;
    h.shadow = shadow;
    h.target = target.string();
    return 0;
  }
  refused = true;
  return 0;
}

// A shadow with no name, in the temporary folder.
bool OpenNameless(Handle& h) {
  std::error_code ec;
  std::string name = (std::filesystem::temp_directory_path(ec) / "voltrix-XXXXXX").string();
  if (ec) return false;
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::unlink(name.c_str());
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  h.fd = fd;
  return true;
}

// Opens `path` for a rewrite through a shadow: for an existing file beside
// the file it names (a link is followed, so the link stays), with its
// permissions; for a new one beside the new name. Anything but a plain file
// is refused, as a folder is.
int OpenForRewrite(const std::string& path, Handle& h) {
  struct stat st;
  bool refused = false;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return DosError(errno, kAccessDenied);
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0) return OpenInPlace(path, true, h);  // a dangling link: its file is made
    if (int r = OpenShadow(std::filesystem::path(path), 0666, h, refused); r < 0 || !refused) return r;
    return OpenInPlace(path, true, h);
  }
  if (!S_ISREG(st.st_mode)) return -kAccessDenied;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return DosError(errno, kAccessDenied);
  std::error_code ec;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  if (ec) return DosError(ec.value(), kAccessDenied);
  if (int r = OpenShadow(target, 0600, h, refused); r < 0) return r;
  if (!refused) {
    ::fchmod(h.fd, st.st_mode & 0777);
    return 0;
  }
  // No shadow beside the file: the new bytes wait in a nameless one, to be
  // written over the file at close, so the old file can still be read meanwhile.
  if (OpenNameless(h)) {
    h.target = target.string();
    return 0;
  }
  return OpenInPlace(target.string(), false, h);
}

// The finished shadow's bytes written over the file itself: the folder let
// the file be written but refused to replace it.
int CopyInPlace(const Handle& h) {
  int out = ::open(h.target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  if (out < 0 && errno == ENOENT) out = ::open(h.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return DosError(errno, kWriteFault);
  int error = IsPlainFile(out) ? 0 : -kAccessDenied;
  char block[4096];
  for (off_t at = 0; !error;) {
    ssize_t n = ::pread(h.fd, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = DosError(errno, kReadFault);
    if (n <= 0) break;
    int done = WriteAll(out, block, static_cast<int>(n));
    if (done >= 0 && done < n) done = -kWriteFault;
    if (done < 0) error = done;
    at += n;
  }
  if (!error && ::fsync(out) != 0) error = DosError(errno, kWriteFault);
  if (::close(out) != 0 && !error) error = DosError(errno, kWriteFault);
  return error;
}

// Makes a finished shadow the file: flushed, renamed over the old one, the
// folder flushed. The rename is the moment of change; a folder that cannot be
// flushed after it is not reported, since the new file is already there. A
// refused rename writes the file in place, so a save that can be made is.
int Commit(const Handle& h) {
  int error = h.error ? -h.error : 0;
  if (!error && ::fsync(h.fd) != 0) error = DosError(errno, kWriteFault);
  bool renamed = false;
  if (!error) {
    const bool named = !h.shadow.empty() && Trip(Op::Replace) == nullptr;
    renamed = named && ::rename(h.shadow.c_str(), h.target.c_str()) == 0;
    if (!renamed) error = !named || Refused(errno) ? CopyInPlace(h) : DosError(errno, kWriteFault);
  }
  if (::close(h.fd) != 0 && !error && !renamed) error = DosError(errno, kWriteFault);
  if (!renamed) {
    if (!h.shadow.empty()) ::unlink(h.shadow.c_str());
    return error;
  }
  std::string folder = std::filesystem::path(h.target).parent_path().string();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace

std::string ResolveDataDir(const std::string& option, const std::string& exePath,
                           const std::string& program) {
  if (!option.empty()) return option;
  std::string exeDir = std::filesystem::path(exePath).parent_path().string();
  if (!exeDir.empty() && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;
  return UserFolder("XDG_DATA_HOME", ".local/share", program);
}

std::string UserFolder(const char* variable, const char* underHome, const std::string& program) {
  // A relative path in the variable is ignored, as the XDG rules say.
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + program;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/" + underHome + "/" + program;
}

std::string PicturesDir(const std::string& program) { return UserFolder("XDG_PICTURES_DIR", "Pictures", program); }

std::string ShortPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  const size_t n = home ? std::strlen(home) : 0;
  if (n > 1 && path.compare(0, n, home) == 0 && (path.size() == n || path[n] == '/')) return "~" + path.substr(n);
  return path;
}

void Reset(const std::string& dataDir) {
  for (Handle& h : state.handles) {
    if (h.fd >= 0) Discard(h);
  }
  state.handles.clear();
  state.dataDir = dataDir;
}

void Disarm() { state.faults = {}; }

}  // namespace files

using files::Op;
using files::state;

int FileOpen(const std::string& hostPath, OpenMode mode) {
  if (const files::Fault* f = files::Trip(Op::Open)) return files::Failure(Op::Open, *f);
  files::Handle h;
  if (mode == OpenMode::Create) {
    files::MakeDataDirFor(hostPath);
    if (int r = files::OpenForRewrite(hostPath, h); r < 0) return r;
  } else {
    int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
    // Never waiting in the open (a pipe with nobody at its other end).
    h.fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (h.fd < 0) return files::DosError(errno, files::kAccessDenied);
  }
  // A folder, a pipe, a device: MS-DOS's files are plain files only.
  if (!files::IsPlainFile(h.fd)) {
    files::Discard(h);
    return -files::kAccessDenied;
  }
  ::fcntl(h.fd, F_SETFL, ::fcntl(h.fd, F_GETFL) & ~O_NONBLOCK);
  size_t i = 0;
  while (i < state.handles.size() && state.handles[i].fd >= 0) ++i;
  if (i == state.handles.size()) state.handles.emplace_back();
  state.handles[i] = std::move(h);
  return static_cast<int>(i);
}

int FileRead(int handle, void* buffer, int count) {
  files::Handle* h = files::Find(handle);
  if (!h) return -files::kBadHandle;
  if (const files::Fault* f = files::Trip(Op::Read)) return files::Failure(Op::Read, *f);
  int done = 0;
  while (done < count) {
    ssize_t n = ::read(h->fd, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return files::DosError(errno, files::kReadFault);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int FileWrite(int handle, const void* buffer, int count) {
  files::Handle* h = files::Find(handle);
  if (!h) return -files::kBadHandle;
  const files::Fault* f = files::Trip(Op::Write);
  int done;
  if (f && f->bytes < 0) {
    done = files::Failure(Op::Write, *f);
  } else {
    done = files::WriteAll(h->fd, buffer, f ? std::min(count, f->bytes) : count);  // f: a full disk
  }
  // A shadow that missed bytes is not the new file: its close keeps the old one.
  if (h->error == 0 && done < 0) h->error = -done;
  if (h->error == 0 && done < count) h->error = files::kWriteFault;
  return done;
}

int64_t FileSeek(int handle, int64_t offset, int whence) {
  files::Handle* h = files::Find(handle);
  if (!h) return -files::kBadHandle;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (whence < 0 || whence > 2) return -files::kInvalidFunction;
  if (const files::Fault* f = files::Trip(Op::Seek)) return files::Failure(Op::Seek, *f);
  off_t at = ::lseek(h->fd, static_cast<off_t>(offset), kWhence[whence]);
  if (at < 0) return files::DosError(errno, files::kSeekError);
  return static_cast<int64_t>(at);
}

int FileClose(int handle) {
  files::Handle* entry = files::Find(handle);
  if (!entry) return -files::kBadHandle;
  files::Handle h = std::exchange(*entry, {});  // the entry is free whatever becomes of it
  if (const files::Fault* f = files::Trip(Op::Close)) {
    files::Discard(h);
    return files::Failure(Op::Close, *f);
  }
  if (!h.target.empty()) return files::Commit(h);
  return ::close(h.fd) == 0 ? 0 : files::DosError(errno, files::kWriteFault);
}

int FileRename(const std::string& from, const std::string& to) {
  if (const files::Fault* f = files::Trip(Op::Rename)) return files::Failure(Op::Rename, *f);
  struct stat st;
  if (::stat(to.c_str(), &st) == 0) return -files::kAccessDenied;  // MS-DOS replaces nothing
  if (::rename(from.c_str(), to.c_str()) != 0) return files::DosError(errno, files::kAccessDenied);
  return 0;
}

int FileRemove(const std::string& hostPath) {
  if (const files::Fault* f = files::Trip(Op::Remove)) return files::Failure(Op::Remove, *f);
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -files::kAccessDenied;
  if (::unlink(hostPath.c_str()) != 0) return files::DosError(errno, files::kAccessDenied);
  return 0;
}

}  // namespace host
