// The runtime's own text devices over MS-DOS handles: disk files (output held
// in the buffer until it is full or the file closes) and the standard handles
// (input from handle 0, output to handle 1, written at every statement's end).
#include "platform/dos/dos.h"
#include "platform/runtime/private.h"
#include "platform/runtime/text.h"

namespace runtime::detail {

namespace {

int HandleRead(TextFile& f) {
  int n = dos::Read(f.handle, f.bufPtr, BufferCapacity(f));
  f.bufPos = 0;
  f.bufEnd = static_cast<uint16_t>(n < 0 ? 0 : n);
  return n < 0 ? -n : 0;
}

int HandleWrite(TextFile& f) {
  int n = f.bufPos;
  f.bufPos = 0;
  if (n == 0) return 0;
  int w = dos::Write(f.handle, f.bufPtr, n);
  if (w < 0) return -w;
  return w < n ? 101 : 0;  // a short write: the disk is full
}

int HandleClose(TextFile& f) {
  int r = dos::Close(f.handle);
  return r < 0 ? -r : 0;
}

int StdClose(TextFile&) { return 0; }  // the standard handles outlive the file

}  // namespace

int DiskOpen(TextFile& f) {
  if (f.handle == kLongName) return 3;
  int h;
  if (f.mode == kInput) {
    h = dos::Open(f.name.view(), dos::kRead);
  } else if (f.mode == kOutput) {
    h = dos::Create(f.name.view());
  } else {  // appending: the file must exist, writing goes on at its end
    h = dos::Open(f.name.view(), dos::kWrite);
    if (h >= 0) {
      long at = dos::Seek(h, 0, 2);
      if (at < 0) {
        dos::Close(h);
        return static_cast<int>(-at);
      }
    }
    f.mode = kOutput;
  }
  if (h < 0) return -h;
  f.handle = static_cast<uint16_t>(h);
  f.transfer = f.mode == kInput ? HandleRead : HandleWrite;
  f.flush = nullptr;
  f.close = HandleClose;
  return 0;
}

int StdOpen(TextFile& f) {
  if (f.mode == kInput) {
    f.handle = 0;
    f.transfer = HandleRead;
    f.flush = nullptr;
  } else {
    f.mode = kOutput;
    f.handle = 1;
    f.transfer = f.flush = HandleWrite;
  }
  f.close = StdClose;
  return 0;
}

}  // namespace runtime::detail
