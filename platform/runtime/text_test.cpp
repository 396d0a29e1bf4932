// Text files: the moments a device's handlers run, the mode checks, field
// widths, reading lines against reading numbers, and disk text files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace {

using namespace runtime;

// A device that logs its handlers ("O" open, "T<n>" transfer with n
// characters waiting, "F<n>" flush, "C" close), keeps what it was given and
// hands out its input in chunks.
struct Device {
  std::string log, written, input;
  size_t at = 0, chunk = 128;
} dev;

int DevOut(TextFile& f) {
  dev.written.append(f.bufPtr, f.bufPos);
  f.bufPos = 0;
  return 0;
}
int DevTransfer(TextFile& f) {
  if (f.mode == kOutput) {
    dev.log += "T" + std::to_string(f.bufPos) + " ";
    return DevOut(f);
  }
  dev.log += "T ";
  size_t n = std::min(dev.chunk, dev.input.size() - dev.at);
  std::memcpy(f.bufPtr, dev.input.data() + dev.at, n);
  dev.at += n;
  f.bufPos = 0;
  f.bufEnd = static_cast<uint16_t>(n);
  return 0;
}
int DevFlush(TextFile& f) {
  dev.log += "F" + std::to_string(f.mode == kOutput ? f.bufPos : 0) + " ";
  return f.mode == kOutput ? DevOut(f) : 0;
}
int DevClose(TextFile&) {
  dev.log += "C ";
  return 0;
}
int DevOpen(TextFile& f) {
  dev.log += "O ";
  if (f.mode == kInOut) f.mode = kOutput;
  f.transfer = DevTransfer;
  f.flush = DevFlush;
  f.close = DevClose;
  return 0;
}
void Bind(TextFile& f) {
  Assign(f, "");
  f.open = DevOpen;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Options o;
    o.dataDir = ::testing::TempDir();  // drive C:
    ASSERT_TRUE(host::test::Begin(o));
    dos::Reset();
    runtime::Reset();
    dev = Device{};
  }
  void TearDown() override {
    runtime::Reset();
    host::test::End();
  }
  TextFile f;
};

TEST_F(TextTest, HandlersRunAtTheirMoments) {
  Bind(f);
  struct Step {
    void (*act)(TextFile&);
    const char* log;  // what the step adds to the device's log
  } steps[] = {
      {[](TextFile& t) { Rewrite(t); }, "O "},
      {[](TextFile& t) { Write(t, std::string(130, 'x')); }, "T128 F2 "},  // full at the 128th
      {[](TextFile& t) { Write(t, "yz"); }, "F2 "},
      {[](TextFile& t) { WriteLn(t, 1, ' ', "a"); }, "F5 "},  // one statement, one flush
      {[](TextFile& t) { Append(t); }, "C O "},  // reopening closes first
      {[](TextFile& t) { Write(t); }, "F0 "},
      {[](TextFile& t) { Close(t); }, "C "},
      {[](TextFile& t) { Reset(t); }, "O "},
      {[](TextFile& t) {
         String s;
         ReadLn(t, s);
       }, "T F0 "},
      {[](TextFile& t) { ReadLn(t); }, "F0 "},  // the line is still in the buffer
      {[](TextFile& t) { Close(t); }, "C "},
  };
  dev.input = "ab\r\ncd\r\n";
  for (const Step& s : steps) {
    dev.log.clear();
    s.act(f);
    EXPECT_EQ(dev.log, s.log) << "after step " << (&s - steps);
  }
  EXPECT_EQ(dev.written, std::string(130, 'x') + "yz1 a\r\n");
}

TEST_F(TextTest, WrongModesAreIoErrorsThatWaitInIOResult) {
  SetIoChecking(false);
  struct Case {
    void (*open)(TextFile&);  // null: left closed
    void (*use)(TextFile&);
    int error;
  } cases[] = {
      {Reset, [](TextFile& t) { Write(t, "x"); }, 105},
      {Rewrite, [](TextFile& t) { ReadLn(t); }, 104},
      {Rewrite, [](TextFile& t) { (void)Eof(t); }, 104},
      {nullptr, [](TextFile& t) { WriteLn(t); }, 103},
      {nullptr, [](TextFile& t) {
         long v;
         Read(t, v);
       }, 103},
      {nullptr, [](TextFile& t) { Close(t); }, 103},
      {nullptr, [](TextFile& t) { Reset(t); }, 102},  // never assigned
  };
  for (const Case& c : cases) {
    TextFile t;
    if (c.open) {
      Bind(t);
      c.open(t);
    }
    c.use(t);
    EXPECT_EQ(state.InOutRes, c.error) << (&c - cases);
    // While an error waits, I/O does nothing.
    dev.log.clear();
    Bind(t);
    Rewrite(t);
    EXPECT_EQ(dev.log, "");
    EXPECT_EQ(IOResult(), c.error);
    EXPECT_EQ(IOResult(), 0);
  }
}

TEST_F(TextTest, FieldWidths) {
  struct Case {
    Field item;
    const char* text;
  } cases[] = {
      {W(5, 5), "    5"},
      {W(-3, 5), "   -3"},
      {W(123456L, 3), "123456"},
      {W(12.25, 10, 1), "      12.3"},
      {W(-3.14159, 8, 2), "   -3.14"},
      {W(2.5, 1, 0), "3"},
      {W(-0.04, 5, 1), "  0.0"},
      {W(1234567.0, 3, 2), "1234567.00"},
      {W(12.3456789, 0), " 1.2345678900E+01"},
      {W(-0.5, 0), "-5.0000000000E-01"},
      {W(0.0, 0), " 0.0000000000E+00"},
      {W(12.3456789, 10), " 1.235E+01"},
      {W(12.3456789, 20), "    1.2345678900E+01"},
      {W(1e100, 0), " 1.0000000000E+100"},
      {W(std::string_view("ab"), 5), "   ab"},
      {W(std::string_view("toolong"), 3), "toolong"},
      {W('x', 3), "  x"},
  };
  Bind(f);
  Rewrite(f);
  for (const Case& c : cases) {
    dev.written.clear();
    Write(f, c.item);
    EXPECT_EQ(dev.written, c.text) << c.text;
  }
  dev.written.clear();
  WriteLn(f, 42, ' ', -7L, Str<5>("s"), 1.5);
  EXPECT_EQ(dev.written, "42 -7s 1.5000000000E+00\r\n");
  EXPECT_EQ(IntText(-42, 6), "   -42");
  EXPECT_EQ((Str<3>("ab") + "cdef").str(), "abcdef");
  EXPECT_EQ((String(std::string(200, 'a')) + std::string(100, 'b')).size(), 255u);
}

// Read statements see the same text whatever the chunks the device gives.
class ReadTest : public TextTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ReadTest, ReadLnConsumesTheLineEndReadOfANumberLeavesIt) {
  dev.input = "12\t-7\r\nhello world\r\n\nlast";
  dev.chunk = GetParam();
  Bind(f);
  Reset(f);
  long a = 0, b = 0;
  Read(f, a);
  Read(f, b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -7);
  EXPECT_TRUE(Eoln(f));  // the line end is still there
  ReadLn(f);
  String s;
  ReadLn(f, s);
  EXPECT_EQ(s, "hello world");
  ReadLn(f, s);
  EXPECT_EQ(s, "");  // a line ended by LF alone
  ReadLn(f, s);
  EXPECT_EQ(s, "last");
  EXPECT_TRUE(Eof(f));
  ReadLn(f, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(IOResult(), 0);

  // A short string keeps the start; ReadLn drops the rest; Ctrl-Z ends the text.
  dev = Device{};
  dev.input = "abcdef\r\nz\x1Ahidden";
  dev.chunk = GetParam();
  Reset(f);
  Str<3> shortLine;
  ReadLn(f, shortLine);
  EXPECT_EQ(shortLine, "abc");
  ReadLn(f, shortLine);
  EXPECT_EQ(shortLine, "z");
  EXPECT_TRUE(Eof(f));
}

INSTANTIATE_TEST_SUITE_P(Chunks, ReadTest, ::testing::Values(1, 2, 3, 128),
                         [](const ::testing::TestParamInfo<size_t>& p) { return "of_" + std::to_string(p.param); });

TEST_F(TextTest, ReadOfANumber) {
  SetIoChecking(false);
  struct Case {
    const char* input;
    bool asInt;
    long value;
    int error;
  } cases[] = {
      {"+5 ", false, 5, 0},
      {"  \r\n\t  ", false, 0, 0},  // only blanks to the end: 0
      {"12x", false, 0, 106},
      {"-", false, 0, 106},
      {"99999999999999999999", false, 0, 106},
      {"3000000000", false, 3000000000L, 0},
      {"3000000000", true, 0, 106},
      {"-2147483648", true, -2147483648L, 0},
  };
  for (const Case& c : cases) {
    dev = Device{};
    dev.input = c.input;
    Bind(f);
    Reset(f);
    long v = -1;
    if (c.asInt) {
      int i = -1;
      Read(f, i);
      v = i;
    } else {
      Read(f, v);
    }
    EXPECT_EQ(IOResult(), c.error) << c.input;
    if (!c.error) {
      EXPECT_EQ(v, c.value) << c.input;
    }
  }
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(TextTest, DiskTextFiles) {
  std::string path = host::DataDir() + "/TEXT.TXT";
  std::filesystem::remove(path);
  Assign(f, "TEXT.TXT");
  SetIoChecking(false);
  Append(f);
  EXPECT_EQ(IOResult(), 2);  // appending needs the file

  Rewrite(f);
  Close(f);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  Append(f);
  WriteLn(f, std::string(200, 'x'));
  EXPECT_EQ(std::filesystem::file_size(path), 128u);  // held until full or closed
  Close(f);
  Append(f);
  WriteLn(f, "two");
  Close(f);
  EXPECT_EQ(Slurp(path), std::string(200, 'x') + "\r\ntwo\r\n");

  Reset(f);
  String s;
  ReadLn(f, s);
  EXPECT_EQ(s.size(), 200u);
  ReadLn(f, s);
  EXPECT_EQ(s, "two");
  EXPECT_TRUE(Eof(f));
  Close(f);
  EXPECT_EQ(IOResult(), 0);

  // A name too long for the record opens nothing, least of all a cut name.
  Assign(f, std::string(90, 'L'));
  Rewrite(f);
  EXPECT_EQ(IOResult(), 3);
  for (const auto& e : std::filesystem::directory_iterator(host::DataDir()))
    EXPECT_EQ(e.path().filename().string().find("LLLL"), std::string::npos);
}

}  // namespace
