// The language runtime the programs were written against: length-limited
// strings, text files whose devices are records with a buffer and handlers,
// record files, write and read statements with field widths, the exit-routine
// chain, halt and the run-time error report, a limited heap with its
// allocation-failure hook, the pseudo-random generator and the parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/host.h"

namespace runtime {

// ---------------------------------------------------------------- strings

// A string of at most N (<= 255) characters, held with its length. Assigning
// a longer text keeps its first N characters, as the runtime does.
template <size_t N = 255>
class Str {
  static_assert(N >= 1 && N <= 255);

 public:
  Str() = default;
  Str(const char* s) { Assign(std::string_view(s)); }
  Str(std::string_view s) { Assign(s); }
  Str(const std::string& s) { Assign(std::string_view(s)); }
  Str(char c) { Assign(std::string_view(&c, 1)); }
  template <size_t M>
  Str(const Str<M>& s) { Assign(s.view()); }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  static constexpr size_t capacity() { return N; }
  const char* data() const { return data_; }
  char& operator[](size_t i) { return data_[i]; }
  char operator[](size_t i) const { return data_[i]; }
  std::string_view view() const { return std::string_view(data_, len_); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(data_, len_); }

  void clear() { len_ = 0; }
  void resize(size_t n, char fill = ' ') {
    if (n > N) n = N;
    for (size_t i = len_; i < n; ++i) data_[i] = fill;
    len_ = static_cast<uint8_t>(n);
  }
  Str& operator+=(std::string_view s) {
    size_t n = s.size() > N - len_ ? N - len_ : s.size();
    std::memcpy(data_ + len_, s.data(), n);
    len_ = static_cast<uint8_t>(len_ + n);
    return *this;
  }
  Str& operator+=(char c) { return *this += std::string_view(&c, 1); }
  void pop_back() { if (len_) --len_; }

  // The length-byte form of data files: one length byte, then N bytes.
  static constexpr size_t kStoredSize = N + 1;
  void Store(uint8_t* out) const {
    out[0] = len_;
    std::memcpy(out + 1, data_, len_);
    std::memset(out + 1 + len_, 0, N - len_);
  }
  void Load(const uint8_t* in) {
    len_ = in[0] > N ? static_cast<uint8_t>(N) : in[0];
    std::memcpy(data_, in + 1, len_);
  }

  friend bool operator==(const Str& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Str& a, const Str& b) { return a.view() == b.view(); }
  // Exact matches for literals and std::string, which would otherwise convert
  // to both a view and a Str and make `name == "Q"` ambiguous.
  friend bool operator==(const Str& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const Str& a, const std::string& b) { return a.view() == b; }

 private:
  void Assign(std::string_view s) {
    len_ = static_cast<uint8_t>(s.size() > N ? N : s.size());
    std::memcpy(data_, s.data(), len_);
  }
  uint8_t len_ = 0;
  char data_[N] = {};
};

using String = Str<255>;

// Concatenation gives a full-length string, cut at 255 characters.
String operator+(std::string_view a, std::string_view b);
template <size_t N, size_t M>
String operator+(const Str<N>& a, const Str<M>& b) { return a.view() + b.view(); }
template <size_t N>
String operator+(const Str<N>& a, std::string_view b) { return a.view() + b; }
template <size_t N>
String operator+(const Str<N>& a, const char* b) { return a.view() + std::string_view(b); }
template <size_t N>
String operator+(std::string_view a, const Str<N>& b) { return a + b.view(); }
template <size_t N>
String operator+(const char* a, const Str<N>& b) { return std::string_view(a) + b.view(); }

// The decimal text of an integer, as a write statement gives it.
String IntText(long value, int width = 0);

// ---------------------------------------------------------------- text files

// File modes (the runtime's own values).
enum FileMode : uint16_t {
  kClosed = 0xD7B0,
  kInput = 0xD7B1,
  kOutput = 0xD7B2,
  kInOut = 0xD7B3,
};

struct TextFile;
// A device handler: 0 for success or a runtime I/O error number.
using TextHandler = int (*)(TextFile&);

// A text file record. Its device is the four handlers: the runtime calls
// open at reset/rewrite/append; transfer when an output buffer is full or an
// input read needs characters; flush at the end of every write or read
// statement; close at close.
struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  uint16_t handle = 0;          // MS-DOS handle of a disk file or device
  uint16_t mode = kClosed;
  uint16_t bufSize = 128;
  uint16_t bufPos = 0;          // output: characters waiting; input: next one
  uint16_t bufEnd = 0;          // input: characters in the buffer
  char* bufPtr = buffer;
  TextHandler open = nullptr;
  TextHandler transfer = nullptr;
  TextHandler flush = nullptr;
  TextHandler close = nullptr;
  uint8_t userData[16] = {};
  Str<79> name;
  char buffer[128] = {};
};

// The buffer's usable size, for the runtime and every device: a device may
// point bufPtr at a buffer of its own, but the record's own holds no more
// than its 128 bytes, whatever bufSize says.
inline uint16_t BufferCapacity(const TextFile& f) {
  return f.bufPtr == f.buffer && f.bufSize > sizeof f.buffer ? uint16_t{sizeof f.buffer} : f.bufSize;
}

// The standard text files. Libraries rebind them (Assign... then Reset or
// Rewrite) to their own devices.
extern TextFile Input;
extern TextFile Output;

// Binds a text file to a disk file (or, with an empty name, to MS-DOS's
// standard input or output handles).
void Assign(TextFile& f, std::string_view name);
void Reset(TextFile& f);    // open for input
void Rewrite(TextFile& f);  // open for output, truncating
void Append(TextFile& f);   // open for output at the end
void Close(TextFile& f);
bool Eof(TextFile& f);
bool Eoln(TextFile& f);

// Field widths for write statements: W(x, 5) right-aligns in 5 cells;
// W(avg, 10, 1) writes a real with one decimal in 10 cells.
struct Field {
  enum class Kind : uint8_t { Int, Real, Text, Char } kind;
  long i = 0;
  double r = 0;
  std::string_view s;
  char c = 0;
  int width = 0;
  int decimals = -1;  // reals: -1 the exponent form
};
inline Field W(long v, int width) { return {Field::Kind::Int, v, 0, {}, 0, width}; }
inline Field W(int v, int width) { return W(static_cast<long>(v), width); }
inline Field W(double v, int width, int decimals = -1) {
  return {Field::Kind::Real, 0, v, {}, 0, width, decimals};
}
inline Field W(std::string_view v, int width) { return {Field::Kind::Text, 0, 0, v, 0, width}; }
inline Field W(char v, int width) { return {Field::Kind::Char, 0, 0, {}, v, width}; }

// One item of a write statement.
void WriteItem(TextFile& f, const Field& item);
void WriteItem(TextFile& f, std::string_view s);
void WriteItem(TextFile& f, char c);
void WriteItem(TextFile& f, long v);
void WriteItem(TextFile& f, double v);
inline void WriteItem(TextFile& f, const char* s) { WriteItem(f, std::string_view(s)); }
template <size_t N>
void WriteItem(TextFile& f, const Str<N>& s) { WriteItem(f, s.view()); }
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> &&
                                        !std::is_same_v<T, bool>, int> = 0>
void WriteItem(TextFile& f, T v) { WriteItem(f, static_cast<long>(v)); }
inline void WriteItem(TextFile& f, float v) { WriteItem(f, static_cast<double>(v)); }

// The end of a write statement: the device's flush runs.
void EndWrite(TextFile& f);
// A line end: CR LF.
void WriteLineEnd(TextFile& f);

template <class... Items>
void Write(TextFile& f, const Items&... items) {
  (WriteItem(f, items), ...);
  EndWrite(f);
}
template <class... Items>
void WriteLn(TextFile& f, const Items&... items) {
  (WriteItem(f, items), ...);
  WriteLineEnd(f);
  EndWrite(f);
}
// Statements on the standard output.
template <class... Items>
void Write(const Items&... items) { Write(Output, items...); }
template <class... Items>
void WriteLn(const Items&... items) { WriteLn(Output, items...); }
inline void WriteLn() { WriteLn(Output); }

// Read statements. ReadLn reads up to the line end and consumes it; Read of an
// integer skips blanks and line ends, reads the number and leaves the line end
// in the buffer. The device's flush runs at the end of each.
template <size_t N>
void ReadLn(TextFile& f, Str<N>& s);
void ReadLn(TextFile& f);
void Read(TextFile& f, long& v);
void Read(TextFile& f, int& v);
// Reads up to the line end into `out` (at most `max` characters), leaving the
// line end; the building block of ReadLn into a string.
void ReadText(TextFile& f, char* out, size_t max, size_t& got);
void ReadLineEnd(TextFile& f);  // skips to just after the next line end
void EndRead(TextFile& f);

template <size_t N>
void ReadLn(TextFile& f, Str<N>& s) {
  char buf[N];
  size_t got = 0;
  ReadText(f, buf, N, got);
  s = std::string_view(buf, got);
  ReadLineEnd(f);
  EndRead(f);
}

// ---------------------------------------------------------------- record files

// A file of fixed-size records.
struct RecordFile {
  uint16_t handle = 0;
  uint16_t mode = kClosed;
  uint16_t recordSize = 128;
  Str<79> name;
};

void Assign(RecordFile& f, std::string_view name);
void Reset(RecordFile& f, uint16_t recordSize);    // open an existing file
void Rewrite(RecordFile& f, uint16_t recordSize);  // create or truncate
void Close(RecordFile& f);
void ReadRecord(RecordFile& f, void* record);
void WriteRecord(RecordFile& f, const void* record);
void Seek(RecordFile& f, long recordNumber);
long FilePos(RecordFile& f);
long FileSize(RecordFile& f);
bool Eof(RecordFile& f);
void Erase(RecordFile& f);
void Rename(RecordFile& f, std::string_view newName);

// ---------------------------------------------------------------- I/O checking

// With checking on (the default) a failed operation ends the program with
// the run-time error report; with it off the error waits in IOResult.
void SetIoChecking(bool on);
int IOResult();  // the pending I/O error, cleared by reading it
// Records an I/O error: stops the program when checking is on.
void IoError(int code);

// ---------------------------------------------------------------- termination

using ExitRoutine = void (*)();

// The runtime's state, one record for the program.
struct State {
  ExitRoutine ExitProc = nullptr;  // the chain's head; a routine saves it,
                                   // installs itself, and reinstates it when it runs
  int ExitCode = 0;
  int ErrorCode = 0;               // a run-time error ended the program
  int InOutRes = 0;
  bool IoChecking = true;
  int (*HeapError)(uint16_t size) = nullptr;  // 0 heap-overflow error, 1 nil
  uint32_t HeapLimit = host::kDefaultHeapSize;
  uint32_t HeapUsed = 0;
  uint32_t RandSeed = 0;
  uint32_t Seedings = 0;
};
extern State state;

// Ends the program with an exit code: the whole exit chain runs, last
// installed first; then the program's stack is given up.
[[noreturn]] void Halt(int code = 0);
// Ends the program with the run-time error report
// "Runtime error N at SSSS:OOOO." and the error number as exit code.
[[noreturn]] void RunError(int code);

// The program's whole life: the runtime starts (standard files on MS-DOS's
// handles, its own break handler, heap and generator), `main` runs, and every
// way out ends in the exit chain. Returns the exit code.
int RunProgram(void (*main)());

// Puts the runtime back to its state before a program (tests).
void Reset();

// ---------------------------------------------------------------- heap

// A block of the heap, or nil when the allocation-failure hook answers 1.
void* GetMem(uint16_t size);
void FreeMem(void* p, uint16_t size);
uint32_t MemAvail();
uint32_t MaxAvail();

// ---------------------------------------------------------------- random

void Randomize();                  // seeds from the time of day
uint16_t Random(uint16_t bound);   // uniform, 0 <= r < bound
double RandomReal();               // uniform, 0 <= r < 1

// ---------------------------------------------------------------- parameters

int ParamCount();
String ParamStr(int i);  // 0: the program's own path, as MS-DOS gives it

}  // namespace runtime
