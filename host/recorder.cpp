// The recording file.
#include "host/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::recorder {
namespace {

// Appends script text to one shared file handle, which Open sets, Write uses through Put and Close
// resets; a null handle means that no recording runs and Write does nothing.
std::FILE* file = nullptr;

void Put(const std::string& text) {
  std::fputs(text.c_str(), file);
  std::fflush(file);
}

}  // namespace

bool Open(const std::string& path, const std::string& header, const script::Script& given, std::string& error) {
  // Ends a recording that is still open, so its handle is closed before the new one replaces it.
  Close();
  file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  Put("# " + header + "\n");
  if (!given.source.empty()) Put("# the script " + given.name + ", then the live input\n" + given.source);
  return true;
}

bool Recording() { return file != nullptr; }

void Write(const script::Item& item) {
  if (!file) return;
  const std::string line = script::Line(item);
  if (!line.empty()) Put(line + "\n");
}

void Close() {
  if (file) std::fclose(file);
  file = nullptr;
}

}  // namespace host::recorder
