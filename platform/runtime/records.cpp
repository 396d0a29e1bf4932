// Files of fixed-size records on MS-DOS handles: open for reading and
// writing, record-numbered seeks, and the errors of short reads and writes.
#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/runtime/private.h"
#include "platform/runtime/runtime.h"

namespace runtime {

namespace {

constexpr int kReadPastEnd = 100;
constexpr int kShortWrite = 101;
constexpr int kNotOpen = 103;
constexpr int kPathNotFound = 3;

// A pending error turns the calling operation into a no-op, so the first error stays in InOutRes
// until IOResult clears it.
bool Usable(RecordFile& f) {
  if (state.InOutRes) return false;
  if (f.mode == kInOut) return true;
  IoError(kNotOpen);
  return false;
}

// The record size for positions; a file opened with size 0 must not divide by it.
long Size(const RecordFile& f) { return std::max<long>(f.recordSize, 1); }

void Open(RecordFile& f, uint16_t recordSize, bool create) {
  if (state.InOutRes) return;
  // Reopening closes the old handle first, and a failed close stops here. The record's fields
  // change only once MS-DOS has returned a handle, so a failed open leaves the file closed.
  if (f.mode == kInOut) {
    Close(f);
    if (state.InOutRes) return;
  }
  if (f.handle == detail::kLongName) return IoError(kPathNotFound);
  int h = create ? dos::Create(f.name.view()) : dos::Open(f.name.view(), dos::kReadWrite);
  if (h < 0) return IoError(-h);
  f.handle = static_cast<uint16_t>(h);
  f.recordSize = recordSize;
  f.mode = kInOut;
}

}  // namespace

void Assign(RecordFile& f, std::string_view name) {
  f = RecordFile{};
  f.name = name;
  // The name field now holds a cut name, so the mark must stay in place: Open, Erase and Rename
  // test it before they use the name.
  if (!detail::FitsName(name)) f.handle = detail::kLongName;
}

void Reset(RecordFile& f, uint16_t recordSize) { Open(f, recordSize, false); }
void Rewrite(RecordFile& f, uint16_t recordSize) { Open(f, recordSize, true); }

void Close(RecordFile& f) {
  if (!Usable(f)) return;
  int r = dos::Close(f.handle);
  // Closed even when MS-DOS reports an error, so a second Close gives error 103 and does not reuse
  // the handle.
  f.mode = kClosed;
  if (r < 0) IoError(-r);
}

void ReadRecord(RecordFile& f, void* record) {
  if (!Usable(f)) return;
  int n = dos::Read(f.handle, record, f.recordSize);
  if (n < 0) return IoError(-n);
  if (n < f.recordSize) IoError(kReadPastEnd);
}

void WriteRecord(RecordFile& f, const void* record) {
  if (!Usable(f)) return;
  int n = dos::Write(f.handle, record, f.recordSize);
  if (n < 0) return IoError(-n);
  if (n < f.recordSize) IoError(kShortWrite);
}

void Seek(RecordFile& f, long recordNumber) {
  if (!Usable(f)) return;
  // Record numbers start at 0: with 128-byte records, record 3 is at byte 384.
  long at = dos::Seek(f.handle, recordNumber * Size(f), 0);
  if (at < 0) IoError(static_cast<int>(-at));
}

long FilePos(RecordFile& f) {
  if (!Usable(f)) return 0;
  long at = dos::Seek(f.handle, 0, 1);
  if (at < 0) {
    IoError(static_cast<int>(-at));
    return 0;
  }
  return at / Size(f);
}

long FileSize(RecordFile& f) {
  if (!Usable(f)) return 0;
  long at = dos::Seek(f.handle, 0, 1);
  // If the first seek fails, its error is carried into `end` and the restoring seek is skipped.
  // Otherwise the position is put back, and min picks out whichever result is negative. A partial
  // last record is not counted: 300 bytes at 128 give 2.
  long end = at < 0 ? at : dos::Seek(f.handle, 0, 2);
  if (end >= 0) at = dos::Seek(f.handle, at, 0);
  long bad = std::min(at, end);
  if (bad < 0) {
    IoError(static_cast<int>(-bad));
    return 0;
  }
  return end / Size(f);
}

bool Eof(RecordFile& f) {
  if (!Usable(f)) return true;
  long pos = FilePos(f);
  // InOutRes is tested after FilePos has run, and a failing FileSize returns 0, so an error also
  // reads as end of file and a loop on Eof ends.
  return state.InOutRes || pos >= FileSize(f);
}

void Erase(RecordFile& f) {
  if (state.InOutRes) return;
  if (f.handle == detail::kLongName) return IoError(kPathNotFound);
  int r = dos::Delete(f.name.view());
  if (r < 0) IoError(-r);
}

void Rename(RecordFile& f, std::string_view newName) {
  if (state.InOutRes) return;
  if (f.handle == detail::kLongName || !detail::FitsName(newName)) return IoError(kPathNotFound);
  int r = dos::Rename(f.name.view(), newName);
  if (r < 0) return IoError(-r);
  // Only a successful rename changes the record, so its name keeps matching the file on disk.
  f.name = newName;
}

}  // namespace runtime
