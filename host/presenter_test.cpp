// The presenter every live front end shares: the blink clock, the handoff of
// screens and its wake-ups, the frame cap, the held ending and its words.
#include "host/presenter.h"

#include <gtest/gtest.h>

#include "host/test_api.h"

namespace host {
namespace {

using presenter::Phase;

TEST(Presenter, BlinkClockRunsAtTheCgaRates) {
  EXPECT_EQ(presenter::PhaseAt(0), (Phase{true, true}));
  EXPECT_EQ(presenter::PhaseAt(133300), (Phase{true, true}));
  EXPECT_EQ(presenter::PhaseAt(133400), (Phase{false, true}));
  EXPECT_EQ(presenter::PhaseAt(266700), (Phase{true, false}));
  EXPECT_EQ(presenter::NextPhaseChange(0, true, true), 133334);
  EXPECT_EQ(presenter::NextPhaseChange(0, false, true), 266667);
  EXPECT_EQ(presenter::NextPhaseChange(200000, true, false), 266667);
  EXPECT_EQ(presenter::NextPhaseChange(0, false, false), -1);
}

Screen WithCursor() {
  Screen s;
  s.width = 640, s.height = 200;
  s.pixels.assign(640 * 200, 1);
  s.pixels[100] = 14;
  s.cursor = Cursor{true, 3, 4, 6, 7};
  return s;
}

int EndsWithSeven() {
  SetScreenSource([](Screen& s) { s = WithCursor(); });
  WaitInput();
  return 7;
}

TEST(Presenter, ScreensPhasesCapAndEnding) {
  int wakes = 0;
  presenter::State p;
  p.Reset({10000, true, "press a key", [&] { ++wakes; }});
  EXPECT_EQ(presenter::WakeAt(p, 0), -1);  // nothing to show: sleep until woken

  // Two screens before the user's thread looks: one wake-up, the later screen.
  Screen a = WithCursor(), b = WithCursor();
  b.serial = 2;
  presenter::Present(p, a);
  presenter::Present(p, b);
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(presenter::Update(p, 1000));
  EXPECT_EQ(p.shown.serial, 2u);
  EXPECT_TRUE(presenter::DrawDue(p, 1000));  // the first draw goes out at once
  presenter::Drawn(p, 1000);
  EXPECT_EQ(presenter::WakeAt(p, 1000), 133334);  // the cursor's next phase, and nothing before

  // A screen soon after a draw waits for the frame cap.
  presenter::Present(p, a);
  EXPECT_EQ(wakes, 2);
  presenter::Update(p, 5000);
  EXPECT_FALSE(presenter::DrawDue(p, 5000));
  EXPECT_EQ(presenter::WakeAt(p, 5000), 11000);
  EXPECT_TRUE(presenter::DrawDue(p, 11000));
  presenter::Drawn(p, 11000);

  // The phase that shows wants a draw of its own.
  presenter::Update(p, 140000);
  EXPECT_TRUE(p.phaseStale);
  EXPECT_FALSE(p.phase.cursorOn);
  presenter::Drawn(p, 140000);

  // The program ends by itself: the last screen is held, standing still,
  // with the front end's words, until the user lets it go.
  Options o;
  o.display = Display::Headless;
  ASSERT_EQ(test::RunHeadless(o, "key a\n", EndsWithSeven), 7);
  presenter::Finished(p, 7);
  EXPECT_EQ(wakes, 3);
  EXPECT_TRUE(presenter::Update(p, 150000));
  EXPECT_TRUE(p.ending.hold);
  EXPECT_EQ(p.ending.cue, "ended, exit code 7: press a key");
  EXPECT_EQ(p.phase, presenter::kEndedPhase);
  EXPECT_TRUE(presenter::DrawDue(p, 150001));  // at once, whatever the cap
  EXPECT_FALSE(presenter::Over(p, 150001));    // not before it is drawn
  presenter::Drawn(p, 150001);
  EXPECT_EQ(presenter::WakeAt(p, 150001), -1);  // no blinking while held
  EXPECT_FALSE(presenter::Over(p, 10000000));
  presenter::EndHold(p);
  EXPECT_TRUE(presenter::Over(p, 10000000));
}

TEST(Presenter, HoldForSecondsEndsByItself) {
  Options o;
  o.display = Display::Headless;
  o.hold = 0.5;
  ASSERT_EQ(test::RunHeadless(o, "key a\n", EndsWithSeven), 7);
  presenter::State p;
  p.Reset({10000, false, "press a key or close the window", nullptr});
  presenter::Finished(p, 7);
  EXPECT_TRUE(presenter::Update(p, 1000000));
  EXPECT_EQ(p.ending.cue, "ended, exit code 7: press a key or close the window");
  presenter::Drawn(p, 1000000);
  EXPECT_EQ(presenter::WakeAt(p, 1000000), 1500000);
  EXPECT_FALSE(presenter::Over(p, 1499999));
  EXPECT_TRUE(presenter::Over(p, 1500000));
}

}  // namespace
}  // namespace host
