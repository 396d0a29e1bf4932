// The TORVENMARK build: limits in pixels, and clicks outside them landing on
// their nearest point.
#include <gtest/gtest.h>

#include <vector>

#include "host/test_api.h"
#include "mouse/mouse.h"
#include "platform/z100/z100.h"

namespace {

struct Click {
  uint16_t buttons, x, y;
  bool operator==(const Click&) const = default;
};
std::vector<Click> clicks;

void ReadClicks() {
  mouse::MouseInit();
  mouse::MouseLimits(265, 16, 620, 170);
  for (int i = 0; i < 3; ++i) {
    while (!mouse::MouseClicked()) {
      dos::Regs r;
      dos::FarCall(z100::kBiosConsoleStatus, r);  // the wait polls the keyboard
    }
    clicks.push_back({mouse::state.eventButtons, mouse::state.eventX, mouse::state.eventY});
  }
}

TEST(PixelBuild, ClicksLandInsideThePixelLimits) {
  mouse::Reset();
  clicks.clear();
  const char* script =
      "click left 300 100\n"
      "click right 0 0\n"
      "click left 639 224\n";
  host::test::RunHeadless({}, script, [] { return z100::Boot(ReadClicks); });
  EXPECT_EQ(clicks, (std::vector<Click>{{1, 300, 100}, {2, 265, 16}, {1, 620, 170}}));
}

}  // namespace
