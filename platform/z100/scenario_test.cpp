// A small program on the booted Z-100 writing through the ROM entry, checked
// as the whole screen dump and looked at as a PNG; and the script's raw codes
// held to the keyboard's single bytes.
#include <gtest/gtest.h>

#include <string>

#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/z100.h"

namespace {

void Rom(const std::string& bytes) {
  for (char c : bytes) {
    dos::Regs r;
    r.setAl(static_cast<uint8_t>(c));
    dos::FarCall(z100::kRomConsoleOutput, r);
  }
}

// Magenta screen, a greeting in yellow, the status line in white on black,
// then the key the user types shown after it.
void Greeter() {
  Rom("\x1bx1\x1bm63\x1b" "E");
  Rom("\x1bY%*Hello, Z-100!");
  Rom("\x1bm70\x1bY8 status: ");
  Rom(std::string(1, static_cast<char>(dos::ReadCharNoEcho())));
}

std::string Line(const std::string& text, char fill = ' ') {
  std::string line = text;
  line.resize(80, fill);
  return line + "\n";
}

TEST(Scenario, AGreetingThroughTheRomMatchesItsDump) {
  host::Options o;
  o.png = testing::TempDir() + "z100-greeting.png";
  ASSERT_EQ(host::test::RunHeadless(o, "type k\n", [] { return z100::Boot(Greeter); }), 0);
  std::string chars, fg, bg;
  for (int row = 0; row < 25; ++row) {
    if (row == 5) {
      chars += Line("          Hello, Z-100!");
      fg += Line("33333333336666663666666", '3');
      bg += Line("", '3');
    } else if (row == 24) {
      chars += Line("status: k");
      fg += Line("777777707", '0');
      bg += Line("", '0');
    } else {
      chars += Line("");
      fg += Line("", '3');
      bg += Line("", '3');
    }
  }
  EXPECT_EQ(host::test::DumpText(host::test::LastScreen()), chars + "\n" + fg + "\n" + bg);
  EXPECT_TRUE(host::test::LastScreen().cursor.visible);
  EXPECT_EQ(host::test::LastScreen().cursor.col, 9);
  EXPECT_EQ(host::test::LastScreen().cursor.row, 24);
}

int lastCode;
void ReadOne() { lastCode = dos::ReadCharNoEcho(); }

TEST(Scenario, ScriptCodesAreSingleBytesOnTheZ100) {
  host::Options o;
  o.maxCode = z100::kMaxKeyCode;
  lastCode = -1;
  EXPECT_EQ(host::test::RunHeadless(o, "code FF\n", [] { return z100::Boot(ReadOne); }), 0);
  EXPECT_EQ(lastCode, 0xFF);
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::test::RunHeadless(o, "key a\ncode 41 100\n", [] { return z100::Boot(ReadOne); }), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "script:2: code '100' is above FF, the machine's largest key code\n");
}

}  // namespace
