// Text files: binding, opening and closing through the device's handlers,
// write statements with field widths, read statements of lines and numbers;
// transfer runs when the buffer is full or used up, flush at each statement's end.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/runtime/private.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"

namespace runtime {


namespace detail {

bool FitsName(std::string_view name) { return name.size() <= decltype(TextFile::name)::capacity(); }

void ClearTextFile(TextFile& f) {
  f.handle = 0;
  f.mode = kClosed;
  f.bufSize = sizeof f.buffer;
  f.bufPos = f.bufEnd = 0;
  f.bufPtr = f.buffer;
  f.open = f.transfer = f.flush = f.close = nullptr;
  std::fill(std::begin(f.userData), std::end(f.userData), 0);
  f.name.clear();
}

}  // namespace detail

namespace {

constexpr char kCtrlZ = 0x1A;  // ends the text of a file

bool IsOpen(const TextFile& f) { return f.mode == kInput || f.mode == kOutput || f.mode == kInOut; }

bool Refuse(int code) {
  IoError(code);
  return false;
}

// Whether a statement may go on: no error pending and the file open the
// right way (not open at all: 103; open the other way: 104 or 105).
bool CanWrite(TextFile& f) {
  if (state.InOutRes) return false;
  if (f.mode == kOutput) return true;
  return Refuse(f.mode == kInput ? 105 : 103);
}

bool CanRead(TextFile& f) {
  if (state.InOutRes) return false;
  if (f.mode == kInput) return true;
  return Refuse(f.mode == kOutput ? 104 : 103);
}

void Transfer(TextFile& f) {
  int r = f.transfer ? f.transfer(f) : 0;
  if (f.bufPos >= BufferCapacity(f)) f.bufPos = 0;  // a device that took nothing loses it
  IoError(r);
}

void PutChar(TextFile& f, char c) {
  if (state.InOutRes) return;
  if (f.bufPos >= BufferCapacity(f)) {  // a device left the buffer full
    Transfer(f);
    if (state.InOutRes) return;
  }
  f.bufPtr[f.bufPos++] = c;
  if (f.bufPos >= BufferCapacity(f)) Transfer(f);
}

void PutPadded(TextFile& f, std::string_view text, int width) {
  if (!CanWrite(f)) return;
  for (int i = static_cast<int>(text.size()); i < width; ++i) PutChar(f, ' ');
  for (char c : text) PutChar(f, c);
}

// The next character, filling the buffer through the device when it is used
// up; -1 at the end of the file (no more characters, or a Ctrl-Z).
int PeekChar(TextFile& f) {
  if (state.InOutRes) return -1;
  if (f.bufEnd > BufferCapacity(f)) f.bufEnd = BufferCapacity(f);  // never read past the buffer
  if (f.bufPos >= f.bufEnd) {
    int r = f.transfer ? f.transfer(f) : 0;
    if (f.bufEnd > BufferCapacity(f)) f.bufEnd = BufferCapacity(f);
    if (r) {
      f.bufPos = f.bufEnd = 0;
      IoError(r);
      return -1;
    }
    if (f.bufPos >= f.bufEnd) return -1;
  }
  char c = f.bufPtr[f.bufPos];
  return c == kCtrlZ ? -1 : static_cast<unsigned char>(c);
}

bool IsLineEnd(int c) { return c < 0 || c == '\r' || c == '\n'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void Open(TextFile& f, uint16_t mode) {
  if (state.InOutRes) return;
  if (IsOpen(f)) {
    Close(f);
    if (state.InOutRes) return;
  }
  if (!f.open) {
    IoError(102);  // never assigned
    return;
  }
  f.mode = mode;
  f.bufPos = f.bufEnd = 0;
  int r = f.open(f);
  if (r) f.mode = kClosed;
  IoError(r);
}

// Reads an optionally signed decimal up to a blank, a line end or the end.
bool ParseNumber(TextFile& f, long& v) {
  std::string token;
  for (int c = PeekChar(f); c >= 0 && !IsBlank(c); c = PeekChar(f)) {
    if (token.size() < 32) token += static_cast<char>(c);
    ++f.bufPos;
  }
  if (state.InOutRes) return false;
  size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (i == token.size()) return false;
  long n = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    int d = token[i] - '0';
    if (token[0] == '-' ? n < (LONG_MIN + d) / 10 : n > (LONG_MAX - d) / 10) return false;
    n = n * 10 + (token[0] == '-' ? -d : d);
  }
  v = n;
  return true;
}

// Read of a number: blanks, tabs and line ends skipped, the number read, what
// follows it left in the buffer. Nothing but blanks up to the end gives 0.
bool ReadNumber(TextFile& f, long& v) {
  if (!CanRead(f)) return false;
  int c = PeekChar(f);
  while (c >= 0 && IsBlank(c)) {
    ++f.bufPos;
    c = PeekChar(f);
  }
  if (state.InOutRes) return false;
  if (c < 0) {
    v = 0;
    return true;
  }
  if (ParseNumber(f, v)) return true;
  IoError(106);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- binding

void Assign(TextFile& f, std::string_view name) {
  detail::ClearTextFile(f);
  f.name = name;
  if (!detail::FitsName(name)) f.handle = detail::kLongName;
  f.open = name.empty() ? detail::StdOpen : detail::DiskOpen;
}

void Reset(TextFile& f) { Open(f, kInput); }
void Rewrite(TextFile& f) { Open(f, kOutput); }
void Append(TextFile& f) { Open(f, kInOut); }

void Close(TextFile& f) {
  if (state.InOutRes) return;
  if (!IsOpen(f)) {
    IoError(103);
    return;
  }
  // The file closes even when its last characters cannot be written.
  int written = f.mode == kOutput && f.bufPos > 0 && f.transfer ? f.transfer(f) : 0;
  int closed = f.close ? f.close(f) : 0;
  f.mode = kClosed;
  f.bufPos = f.bufEnd = 0;
  IoError(written ? written : closed);
}

bool Eof(TextFile& f) {
  if (!CanRead(f)) return true;
  return PeekChar(f) < 0;
}

bool Eoln(TextFile& f) {
  if (!CanRead(f)) return true;
  return IsLineEnd(PeekChar(f));
}

// ---------------------------------------------------------------- writing

void WriteItem(TextFile& f, const Field& item) {
  switch (item.kind) {
    case Field::Kind::Int:
      return PutPadded(f, IntText(item.i).view(), item.width);
    case Field::Kind::Real:
      if (item.decimals < 0)
        return PutPadded(f, detail::RealExponentText(item.r, item.width), item.width);
      return PutPadded(f, detail::RealFixedText(item.r, item.decimals), item.width);
    case Field::Kind::Text:
      return PutPadded(f, item.s, item.width);
    case Field::Kind::Char:
      return PutPadded(f, std::string_view(&item.c, 1), item.width);
  }
}

void WriteItem(TextFile& f, std::string_view s) { PutPadded(f, s, 0); }
void WriteItem(TextFile& f, char c) { PutPadded(f, std::string_view(&c, 1), 0); }
void WriteItem(TextFile& f, long v) { PutPadded(f, IntText(v).view(), 0); }
void WriteItem(TextFile& f, double v) { PutPadded(f, detail::RealExponentText(v, 0), 0); }

void WriteLineEnd(TextFile& f) { PutPadded(f, "\r\n", 0); }

void EndWrite(TextFile& f) {
  if (!CanWrite(f)) return;
  if (f.flush) IoError(f.flush(f));
}

// ---------------------------------------------------------------- reading

void ReadText(TextFile& f, char* out, size_t max, size_t& got) {
  got = 0;
  if (!CanRead(f)) return;
  for (int c = PeekChar(f); got < max && !IsLineEnd(c); c = PeekChar(f)) {
    out[got++] = static_cast<char>(c);
    ++f.bufPos;
  }
}

void ReadLineEnd(TextFile& f) {
  if (!CanRead(f)) return;
  for (int c = PeekChar(f); c >= 0; c = PeekChar(f)) {
    ++f.bufPos;
    if (c == '\n') return;
    if (c == '\r') {
      if (PeekChar(f) == '\n') ++f.bufPos;
      return;
    }
  }
}

void EndRead(TextFile& f) {
  if (!CanRead(f)) return;
  if (f.flush) IoError(f.flush(f));
}

void ReadLn(TextFile& f) {
  ReadLineEnd(f);
  EndRead(f);
}

void Read(TextFile& f, long& v) {
  ReadNumber(f, v);
  EndRead(f);
}

void Read(TextFile& f, int& v) {
  long n = 0;
  if (ReadNumber(f, n)) {
    if (n < INT_MIN || n > INT_MAX) IoError(106);
    else v = static_cast<int>(n);
  }
  EndRead(f);
}

}  // namespace runtime
