// Whole programs under RunProgram on a tiny console: the exit chain, halts
// from inside a key read, the error report, the heap and its hook, record
// files, failing writes, the generator and the parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace {

using namespace runtime;

struct FakeConsole {
  std::string keys;
  size_t next = 0;
  std::string shown;
} con;

int ConPeek() { return con.next < con.keys.size() ? static_cast<uint8_t>(con.keys[con.next]) : -1; }
uint8_t ConRead() { return con.next < con.keys.size() ? static_cast<uint8_t>(con.keys[con.next++]) : '\r'; }
void ConWrite(uint8_t c) { con.shown += static_cast<char>(c); }

std::string trail;  // what the programs below did, in order

// Drive C: is the test's temporary folder.
host::Options OnTempDrive() {
  host::Options o;
  o.dataDir = ::testing::TempDir();
  return o;
}

class RuntimeTest : public ::testing::Test {
 protected:
  void Start(const host::Options& o = OnTempDrive(), const std::string& script = "") {
    ASSERT_TRUE(host::test::Begin(o, script));
    dos::Reset();
    dos::SetConsoleDevice({ConPeek, ConRead, ConWrite});
    runtime::Reset();
    con = FakeConsole{};
    trail.clear();
  }
  void SetUp() override { Start(); }
  void TearDown() override {
    runtime::Reset();
    host::test::End();
  }
};

std::string TempPath(const char* name) { return std::string("C:\\") + name; }
std::string HostFile(const char* name) { return ::testing::TempDir() + "/" + name; }

// ---------------------------------------------------------------- exit chain

ExitRoutine savedA, savedB, savedC;
void ExitA() {
  state.ExitProc = savedA;
  trail += "A";
}
void ExitB() {
  state.ExitProc = savedB;
  trail += "B";
  Halt(7);
}
void ExitC() {
  state.ExitProc = savedC;
  trail += "C" + std::to_string(state.ExitCode);
}
void InstallExits() {
  savedA = state.ExitProc;
  state.ExitProc = ExitA;
  savedB = state.ExitProc;
  state.ExitProc = ExitB;
  savedC = state.ExitProc;
  state.ExitProc = ExitC;
}

TEST_F(RuntimeTest, ExitChainRunsLastInstalledFirst) {
  int code = RunProgram([] {
    InstallExits();
    Halt(3);
    trail += "unreachable";
  });
  EXPECT_EQ(code, 7);  // the halt inside B set the code, and the chain went on
  EXPECT_EQ(trail, "C3BA");
  EXPECT_EQ(state.ExitProc, nullptr);

  trail.clear();
  code = RunProgram([] {
    savedA = nullptr;
    state.ExitProc = ExitA;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(trail, "A");  // a normal end runs the chain too
}

// ---------------------------------------------------------------- breaks

void LogExit() { trail += "exit;"; }
void UserBreak(dos::Regs&) {
  WriteLn("User-break, program aborted.");
  Halt(35);
}

TEST_F(RuntimeTest, BreakInsideAKeyReadHaltsThroughTheExitChain) {
  struct Case {
    const char* keys;
    void (*program)();
    int code;
    const char* shown;
  } cases[] = {
      // The runtime's own INT 23h handler, entered inside 08h.
      {"\x03", [] {
         state.ExitProc = LogExit;
         dos::ReadCharNoEcho();
         trail += "after";
       }, 255, ""},
      // The same inside a line read from the standard input.
      {"ab\x03", [] {
         state.ExitProc = LogExit;
         String s;
         ReadLn(Input, s);
         trail += "after";
       }, 255, "ab"},
      // A program's own handler, as the console library installs.
      {"\x03", [] {
         state.ExitProc = LogExit;
         dos::SetVector(0x23, dos::AddressOf(UserBreak));
         dos::ReadCharNoEcho();
         trail += "after";
       }, 35, "User-break, program aborted.\r\n"},
  };
  for (const Case& c : cases) {
    con = FakeConsole{};
    con.keys = c.keys;
    trail.clear();
    EXPECT_EQ(RunProgram(c.program), c.code);
    EXPECT_EQ(trail, "exit;");
    EXPECT_EQ(con.shown, c.shown);
    EXPECT_TRUE(dos::GetVector(0x23).IsNull());  // the vector as it was before
  }
}

// ---------------------------------------------------------------- error report

TEST_F(RuntimeTest, RunTimeErrorReportFollowsTheExitRoutines) {
  int code = RunProgram([] {
    state.ExitProc = [] {
      WriteLn("bye");
      WriteItem(Output, "pending");  // no statement end: left in the buffer
    };
    RecordFile f;
    Assign(f, TempPath("MISSING.DAT"));
    Reset(f, 240);
    trail += "unreachable";
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(trail, "");
  EXPECT_EQ(con.shown, "bye\r\npendingRuntime error 2 at 0001:0002.\r\n");
}

// ---------------------------------------------------------------- heap

void* held = nullptr;
std::vector<long> seen;

TEST_F(RuntimeTest, HeapLimitAndAllocationFailureHook) {
  host::test::End();
  host::Options o;
  o.heap = 1000;
  Start(o);
  seen.clear();
  int code = RunProgram([] {
              seen.push_back(state.HeapLimit);
              held = GetMem(10);  // counts 16
              seen.push_back(MemAvail());
              state.HeapError = [](uint16_t) { return 1; };
              seen.push_back(GetMem(985) == nullptr);
              // 2: try again, after the hook has made room.
              state.HeapError = [](uint16_t) {
                FreeMem(held, 10);
                return 2;
              };
              void* big = GetMem(1000);
              seen.push_back(big != nullptr);
              seen.push_back(MaxAvail());
              FreeMem(big, 1000);
              GetMem(100);  // never freed: the end of the run frees it
              state.HeapError = nullptr;
              GetMem(901);
              trail += "unreachable";
            });
  EXPECT_EQ(code, 203);
  EXPECT_EQ(seen, (std::vector<long>{1000, 984, 1, 1, 0}));
  EXPECT_EQ(trail, "");
  EXPECT_NE(con.shown.find("Runtime error 203 at 0001:00CB."), std::string::npos);
  EXPECT_EQ(state.HeapUsed, 0u);
}

// ---------------------------------------------------------------- record files

TEST_F(RuntimeTest, RecordFilesRoundTrip) {
  SetIoChecking(false);
  uint8_t rec[240], back[240];
  RecordFile f;
  Assign(f, TempPath("SCORES.SCO"));
  for (int i = 0; i < 2; ++i) {
    std::fill(std::begin(rec), std::end(rec), static_cast<uint8_t>('a' + i));
    if (i == 0) Rewrite(f, 240);
    WriteRecord(f, rec);
  }
  EXPECT_EQ(FilePos(f), 2);
  Close(f);
  Reset(f, 240);
  EXPECT_EQ(FileSize(f), 2);
  EXPECT_FALSE(Eof(f));
  Seek(f, 1);
  ReadRecord(f, back);
  EXPECT_EQ(back[0], 'b');
  EXPECT_EQ(back[239], 'b');
  EXPECT_TRUE(Eof(f));
  EXPECT_EQ(IOResult(), 0);
  ReadRecord(f, back);
  EXPECT_EQ(IOResult(), 100);  // past the end
  Close(f);
  ReadRecord(f, back);
  EXPECT_EQ(IOResult(), 103);

  // A file shorter than one record is a short read.
  std::ofstream(HostFile("SHORT.SCO"), std::ios::binary) << std::string(100, 'x');
  RecordFile s;
  Assign(s, TempPath("SHORT.SCO"));
  Reset(s, 240);
  ReadRecord(s, back);
  EXPECT_EQ(IOResult(), 100);
  Close(s);
  Erase(s);
  Reset(s, 240);
  EXPECT_EQ(IOResult(), 2);

  Rename(f, TempPath("MOVED.SCO"));
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(f.name, TempPath("MOVED.SCO"));
  Erase(f);
  EXPECT_FALSE(std::filesystem::exists(HostFile("MOVED.SCO")));
}

// ---------------------------------------------------------------- failing writes

TEST_F(RuntimeTest, FailingWritesWithAndWithoutChecking) {
  int code = RunProgram([] {
              TextFile t;
              Assign(t, TempPath("FAIL.HST"));
              Rewrite(t);
              WriteLn(t, "a line");
              host::test::FailNth(host::test::Op::Write, 1);
              Close(t);
              trail += "unreachable";
            });
  EXPECT_EQ(code, 29);
  EXPECT_EQ(trail, "");
  EXPECT_EQ(con.shown, "Runtime error 29 at 0001:001D.\r\n");

  con.shown.clear();
  code = RunProgram([] {
              SetIoChecking(false);
              RecordFile r;
              Assign(r, TempPath("FAIL.SCO"));
              Rewrite(r, 4);
              host::test::FailNth(host::test::Op::Write, 1);
              WriteRecord(r, "abcd");
              trail += std::to_string(IOResult()) + ";";
              WriteRecord(r, "abcd");
              trail += std::to_string(IOResult()) + ";";
              Close(r);
            });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(trail, "29;0;");
  EXPECT_EQ(con.shown, "");
}

// ---------------------------------------------------------------- random

TEST_F(RuntimeTest, ScriptedDrawsComeFirst) {
  host::test::End();
  Start({}, "random 4 0\n");
  EXPECT_EQ(Random(0), 0);  // draws nothing from the script
  EXPECT_EQ(Random(6), 4);
  EXPECT_EQ(Random(6), 0);
  for (uint16_t bound : {1, 2, 7, 65535}) EXPECT_LT(Random(bound), bound);
}

std::vector<uint16_t> Draws() {
  Randomize();
  std::vector<uint16_t> v;
  for (int i = 0; i < 8; ++i) v.push_back(Random(1000));
  return v;
}

TEST_F(RuntimeTest, SeedingsAreReproducibleWithAFixedSeed) {
  host::test::End();
  host::Options o;
  o.seed = 77;
  Start(o);
  auto first = Draws();
  auto second = Draws();
  EXPECT_NE(first, second);  // each seeding of a run differs
  runtime::Reset();
  EXPECT_EQ(Draws(), first);  // and the run repeats

  int faces[6] = {};
  for (int i = 0; i < 6000; ++i) ++faces[Random(6)];
  for (int n : faces) {
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
}

TEST_F(RuntimeTest, TimeSeedingsDifferEvenInOneHundredth) {
  EXPECT_NE(Draws(), Draws());
}

// ---------------------------------------------------------------- halts in host frames

// A machine's input sink that ends the program on "a": the halt waits until
// the host has finished delivering, so the host's script stays in step and
// the exit routines can still read the next key.
void HaltingSink(const host::InputEvent& ev) {
  if (ev.type != host::InputEvent::Type::Key) return;
  trail += ev.key.ch;
  if (ev.key.ch == 'a') Halt(9);
}

void ExitReadsAKey() {
  state.ExitProc = nullptr;
  trail += "|exit:";
  host::WaitInput();
}

TEST_F(RuntimeTest, AHaltAskedForInsideASinkIsCarriedOutBackInTheProgram) {
  host::test::End();
  Start(OnTempDrive(), "key x\nkey a\nkey b\n");
  int code = RunProgram([] {
    state.ExitProc = ExitReadsAKey;
    host::SetInputSink(HaltingSink);
    for (;;) host::WaitInput();
  });
  host::SetInputSink(nullptr);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(trail, "xa|exit:b");
}

// ---------------------------------------------------------------- parameters

TEST_F(RuntimeTest, Parameters) {
  host::test::End();
  host::Options o = OnTempDrive();
  o.args = {"m", "two"};
  Start(o);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "m");
  EXPECT_EQ(ParamStr(2), "two");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(0), "C:\\" + host::DosName());
}

}  // namespace
