// The terminal front end shows a Z-100 frame: characters in their colours,
// graphics cells as blocks of the 8 x 9 cell's halves.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/render.h"
#include "host/test_api.h"
#include "platform/dos/dos.h"
#include "platform/z100/fixture_test.h"
#include "platform/z100/z100.h"

namespace {

using z100_test::Send;
using z100_test::SetLine;

TEST(TerminalFrame, ShowsTextAndGraphicsCells) {
  ASSERT_TRUE(host::test::Begin());
  z100::Reset();
  dos::Reset();
  z100::Install();
  Send("\x1bm61\x1bY !Hi");
  for (int s = 0; s < 9; ++s) {  // cell 0: red over green, one blue pixel
    SetLine(1, 0, 0, s, s < 4 ? 0xFF : 0x00);
    SetLine(2, 0, 0, s, s < 4 ? 0x00 : 0xFF);
  }
  SetLine(0, 0, 0, 8, 0x01);
  SetLine(2, 0, 0, 8, 0xFE);
  host::Screen s;
  z100::Render(s);
  host::terminal::Renderer r;
  std::string out;
  host::terminal::RenderFrame(r, s, out);
  EXPECT_NE(out.find("\x1b[2J\x1b[1;1H\x1b[0;31;42m▀\x1b[93;44mHi"), std::string::npos)
      << testing::PrintToString(out.substr(0, 80));
  host::test::End();
}

}  // namespace
