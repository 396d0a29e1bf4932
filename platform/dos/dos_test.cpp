// MS-DOS services against a tiny console device: the clock, the break call
// inside 02h and 08h, the register dispatcher, paths and handle files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/dos/dos.h"

namespace {

// The keys typed at the console and what was written to it. Once the keys
// run out the device answers Enter, so no read waits for ever.
struct FakeConsole {
  std::string keys;
  size_t next = 0;
  std::string shown;
} con;

int ConPeek() { return con.next < con.keys.size() ? static_cast<uint8_t>(con.keys[con.next]) : -1; }
uint8_t ConRead() { return con.next < con.keys.size() ? static_cast<uint8_t>(con.keys[con.next++]) : '\r'; }
void ConWrite(uint8_t c) { con.shown += static_cast<char>(c); }

int breaks = 0;
void CountBreak(dos::Regs&) { ++breaks; }

// Drive C: is a folder of the test's own.
host::Options InTempDir() {
  host::Options o;
  o.dataDir = ::testing::TempDir() + "dos-c";
  std::filesystem::create_directories(o.dataDir);
  return o;
}

std::string OnDriveC(const std::string& name) { return InTempDir().dataDir + "/" + name; }

class DosTest : public ::testing::Test {
 protected:
  void Start(const host::Options& o = InTempDir()) {
    ASSERT_TRUE(host::test::Begin(o));
    dos::Reset();
    dos::SetConsoleDevice({ConPeek, ConRead, ConWrite});
    con = FakeConsole{};
    breaks = 0;
  }
  void SetUp() override { Start(); }
  void TearDown() override { host::test::End(); }
};

TEST_F(DosTest, ClockReadLoopNeverRepeatsAHundredth) {
  dos::Time prev = dos::GetTime();
  for (int i = 0; i < 250; ++i) {
    dos::Time t = dos::GetTime();
    int was = ((prev.hour * 60 + prev.minute) * 60 + prev.second) * 100 + prev.hundredth;
    int now = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredth;
    ASSERT_EQ(now, was + 1) << "reading " << i;  // virtual time: exactly the next one
    prev = t;
  }
  // A reading after real waiting is not held back.
  host::SleepUntil(host::NowMicros() + 5000000);
  EXPECT_EQ(dos::GetTime().second, (prev.second + 5) % 60);
}

TEST_F(DosTest, DateRollsOverMidnightWithTheCalendar) {
  struct Case {
    int y, m, d;          // the start date, at 23:59:59
    int ny, nm, nd, dow;  // the date one second later and its weekday (0 Sunday)
  } cases[] = {
      {1988, 2, 28, 1988, 2, 29, 1}, {1988, 2, 29, 1988, 3, 1, 2},  {1989, 2, 28, 1989, 3, 1, 3},
      {1900, 2, 28, 1900, 3, 1, 4},  {2000, 2, 28, 2000, 2, 29, 2}, {1988, 4, 30, 1988, 5, 1, 0},
      {1988, 12, 31, 1989, 1, 1, 0},
  };
  for (const Case& c : cases) {
    host::test::End();
    host::Options o;
    o.date = host::DateTime{c.y, c.m, c.d};
    o.time = host::DateTime{0, 0, 0, 23, 59, 59};
    Start(o);
    dos::Date before = dos::GetDate();
    EXPECT_EQ(before.day, c.d);
    host::SleepUntil(1000000);
    dos::Date d = dos::GetDate();
    dos::Time t = dos::GetTime();
    EXPECT_EQ(d.year, c.ny) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d.month, c.nm) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d.day, c.nd) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d.dayOfWeek, c.dow) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 0);
  }
}

TEST_F(DosTest, ReadNoEchoBreaksOnCtrlCThenReadsOn) {
  con.keys = "\x03" "a";
  dos::SetVector(0x23, dos::AddressOf(CountBreak));
  dos::Regs r;
  r.setAh(0x08);
  dos::Int21(r);
  EXPECT_EQ(r.al(), 'a');
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(con.shown, "");  // no echo

  con.keys = "\x03" "b";  // with no handler the break passes unnoticed
  con.next = 0;
  dos::SetVector(0x23, {});
  EXPECT_EQ(dos::ReadCharNoEcho(), 'b');
}

TEST_F(DosTest, WriteCharConsumesAPendingCtrlCAndBreaks) {
  dos::SetVector(0x23, dos::AddressOf(CountBreak));
  con.keys = "\x03" "k";
  dos::Regs r;
  r.setAh(0x02);
  r.setDl('x');
  dos::Int21(r);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(con.next, 1u);  // the Ctrl-C is gone, the next key stays
  dos::WriteChar('y');      // a pending ordinary key is no break
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(con.shown, "xy");
}

// Memory for the register calls' far pointers: 64 KiB at segment 0x1000.
std::vector<uint8_t> memory(0x10000);
uint8_t* MemoryAt(uint32_t linear, uint32_t count) {
  if (linear < 0x10000 || linear + count > 0x20000) return nullptr;
  return memory.data() + (linear - 0x10000);
}

TEST_F(DosTest, RegisterCalls) {
  dos::Regs r;
  r.setAh(0x30);
  dos::Int21(r);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 30);

  r = {};
  r.ax = 0x3301;
  r.setDl(1);
  dos::Int21(r);
  r.ax = 0x3300;
  r.setDl(0);
  dos::Int21(r);
  EXPECT_EQ(r.dl(), 1);

  r = {};
  r.setAh(0x2C);
  dos::Int21(r);
  EXPECT_EQ(r.ch(), 12);  // headless start: 12:00:00.00
  EXPECT_EQ(r.cl() + r.dh() + r.dl(), 0);
  r.setAh(0x2A);
  dos::Int21(r);
  EXPECT_EQ(r.cx, 1988);
  EXPECT_EQ(r.dh(), 4);
  EXPECT_EQ(r.dl(), 5);
  EXPECT_EQ(r.al(), 2);  // a Tuesday

  // 35h hands out the far address of a routine, and 25h takes it back.
  dos::SetVector(0x23, dos::AddressOf(CountBreak));
  r = {};
  r.ax = 0x3523;
  dos::Int21(r);
  EXPECT_EQ(r.es, dos::kRoutineSegment);
  dos::SetVector(0x23, {});
  r.ax = 0x2523;
  r.ds = r.es;
  r.dx = r.bx;
  dos::Int21(r);
  EXPECT_EQ(dos::RoutineAt(dos::GetVector(0x23)), CountBreak);
  dos::Interrupt(0x23, r);
  EXPECT_EQ(breaks, 1);
  r.ax = 0x3524;
  dos::Int21(r);
  EXPECT_EQ(r.es, 0);
  EXPECT_EQ(r.bx, 0);

  r = {};
  r.setAh(0x99);
  dos::Int21(r);
  EXPECT_TRUE(r.carry);
}

TEST_F(DosTest, RegisterFileServicesUseTheMachinesMemory) {
  std::string path = "REGS.DAT";
  dos::Regs r;
  r.setAh(0x3C);
  r.ds = 0x1000;
  r.dx = 0x100;
  dos::Int21(r);
  EXPECT_TRUE(r.carry) << "no memory: no path";

  dos::SetMemory(MemoryAt);
  std::memcpy(&memory[0x100], path.c_str(), path.size() + 1);
  std::memcpy(&memory[0x400], "HELLO", 5);
  r = {};
  r.setAh(0x3C);
  r.ds = 0x1000;
  r.dx = 0x100;
  dos::Int21(r);
  ASSERT_FALSE(r.carry);
  uint16_t handle = r.ax;
  EXPECT_GE(handle, 5);
  r = {};
  r.setAh(0x40);
  r.bx = handle;
  r.cx = 5;
  r.ds = 0x1000;
  r.dx = 0x400;
  dos::Int21(r);
  EXPECT_EQ(r.ax, 5);
  r = {};
  r.ax = 0x4200;  // seek from the start to offset 1
  r.bx = handle;
  r.dx = 1;
  dos::Int21(r);
  EXPECT_EQ(r.ax, 1);
  r = {};
  r.setAh(0x3F);
  r.bx = handle;
  r.cx = 10;
  r.ds = 0x1000;
  r.dx = 0x500;
  dos::Int21(r);
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&memory[0x500]), 4), "ELLO");
  r.cx = 10;
  r.dx = 0xFFFF;  // a buffer running off the end of memory
  r.setAh(0x3F);
  dos::Int21(r);
  EXPECT_TRUE(r.carry);
  r = {};
  r.setAh(0x3E);
  r.bx = handle;
  dos::Int21(r);
  EXPECT_FALSE(r.carry);
  r = {};
  r.setAh(0x41);
  r.ds = 0x1000;
  r.dx = 0x100;
  dos::Int21(r);
  EXPECT_FALSE(r.carry);
  EXPECT_FALSE(std::filesystem::exists(OnDriveC(path)));
  dos::SetMemory(nullptr);
}

TEST_F(DosTest, DriveCIsTheDataFolder) {
  const std::string c = InTempDir().dataDir;
  struct Case {
    const char* dos;
    const char* below;  // the host path below the data folder; null: refused
  } cases[] = {
      {"QUOMBEX.SCO", "/QUOMBEX.SCO"},
      {"C:\\QUOMBEX.SCO", "/QUOMBEX.SCO"},
      {"c:Quombex.Hst", "/Quombex.Hst"},
      {"\\GAMES\\SUB\\FILE.TXT", "/GAMES/SUB/FILE.TXT"},
      {"GAMES/./X\\..\\FILE.TXT", "/GAMES/FILE.TXT"},
      {"\\", ""},
      {"..\\ESCAPE.TXT", nullptr},
      {"C:\\GAMES\\..\\..\\etc\\passwd", nullptr},
      {"A:\\QUOMBEX.SCO", nullptr},
  };
  for (const Case& k : cases) {
    std::string host;
    bool ok = dos::HostPath(k.dos, host);
    EXPECT_EQ(ok, k.below != nullptr) << k.dos;
    if (ok && k.below) {
      EXPECT_EQ(host, c + k.below) << k.dos;
    }
  }
  EXPECT_EQ(dos::Open("..\\OUTSIDE.TXT", dos::kRead), -3);
  EXPECT_EQ(dos::Create("B:\\OTHER.TXT"), -3);
  EXPECT_EQ(dos::ProgramPath(), "C:\\" + host::DosName());
}

TEST_F(DosTest, ALongDataFolderKeepsDosNamesShort) {
  // 200 characters of host path: a program's DOS names do not grow with it.
  host::test::End();
  host::Options o = InTempDir();
  o.dataDir += "/" + std::string(200 - o.dataDir.size() - 1, 'd');
  ASSERT_EQ(o.dataDir.size(), 200u);
  std::filesystem::create_directories(o.dataDir);
  Start(o);
  EXPECT_EQ(dos::ProgramPath(), "C:\\" + host::DosName());
  int h = dos::Create("C:\\QUOMBEX.SCO");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::Write(h, "x", 1), 1);
  EXPECT_EQ(dos::Close(h), 0);
  EXPECT_TRUE(std::filesystem::exists(o.dataDir + "/QUOMBEX.SCO"));
}

TEST_F(DosTest, VectorsHoldFarAddressesAndCodeBytesReadBack) {
  // A bare interrupt return planted in memory, with INT 33h pointing at it.
  dos::SetMemory(MemoryAt);
  memory[0x1234] = dos::kInterruptReturn;
  dos::Regs r;
  r.ax = 0x2533;
  r.ds = 0x1000;
  r.dx = 0x1234;
  dos::Int21(r);
  r = {};
  r.ax = 0x3533;
  dos::Int21(r);
  EXPECT_EQ(r.es, 0x1000);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(dos::CodeByte({r.es, r.bx}), dos::kInterruptReturn);
  memory[0x1234] = 0;
  EXPECT_EQ(dos::CodeByte({r.es, r.bx}), 0);
  dos::Interrupt(0x33, r);  // no routine there: nothing happens

  // A routine registered at a fixed address is entered by a far call there.
  dos::RegisterRoutine({0xFE01, 0x0019}, CountBreak);
  EXPECT_EQ(dos::CodeByte({0xFE01, 0x0019}), dos::kFarJump);
  dos::FarCall({0xFE01, 0x0019}, r);
  dos::FarCall({0xFE01, 0x001A}, r);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(dos::AddressOf(CountBreak), (dos::FarPtr{0xFE01, 0x0019}));
  EXPECT_TRUE(dos::AddressOf(nullptr).IsNull());
  dos::SetMemory(nullptr);
  EXPECT_EQ(dos::CodeByte({0x1000, 0x1234}), 0);
}

TEST_F(DosTest, HandleFiles) {
  std::string path = "HANDLES.DAT";
  int h = dos::Create(path);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::Write(h, "abcdef", 6), 6);
  EXPECT_EQ(dos::Seek(h, -2, 2), 4);
  char buf[8] = {};
  EXPECT_EQ(dos::Read(h, buf, 8), 2);
  EXPECT_STREQ(buf, "ef");
  EXPECT_EQ(dos::Close(h), 0);
  EXPECT_EQ(dos::Close(h), -6);
  EXPECT_EQ(dos::Read(h, buf, 1), -6);

  h = dos::Open(path, dos::kRead);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::Read(h, buf, 3), 3);
  EXPECT_EQ(dos::Close(h), 0);
  EXPECT_EQ(dos::Rename(path, path + "2"), 0);
  EXPECT_EQ(dos::Open(path, dos::kRead), -2);
  EXPECT_EQ(dos::Delete(path + "2"), 0);
  EXPECT_EQ(dos::Delete(path + "2"), -2);

  // The table holds 20 handles, 5 of them the standard devices.
  std::vector<int> open;
  for (int i = 0; i < 15; ++i) open.push_back(dos::Create(path));
  EXPECT_EQ(open.back(), 19);
  EXPECT_EQ(dos::Create(path), -4);
  for (int x : open) dos::Close(x);
  dos::Delete(path);
}

TEST_F(DosTest, ConsoleHandlesReadACookedLineAndWriteThrough) {
  con.keys = "ab\bc\r";
  char buf[128];
  EXPECT_EQ(dos::Read(0, buf, 2), 2);  // the line is read whole, handed out in parts
  EXPECT_EQ(con.shown, "ab\b \bc\r\n");
  EXPECT_EQ(dos::Read(0, buf + 2, 100), 2);
  EXPECT_EQ(std::string(buf, 4), "ac\r\n");

  // A Ctrl-C whose handler returns starts the line anew.
  dos::SetVector(0x23, dos::AddressOf(CountBreak));
  con = FakeConsole{};
  con.keys = "xy\x03" "ok\r";
  EXPECT_EQ(dos::Read(0, buf, 128), 4);
  EXPECT_EQ(std::string(buf, 4), "ok\r\n");
  EXPECT_EQ(breaks, 1);

  con.shown.clear();
  EXPECT_EQ(dos::Write(1, "hi", 2), 2);
  EXPECT_EQ(dos::Write(4, "to the printer", 14), 14);
  EXPECT_EQ(con.shown, "hi");
}

}  // namespace
