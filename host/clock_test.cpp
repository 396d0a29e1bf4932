// The two clocks: the machine's time moves only as told; the real clock
// lets a short lead add up, catches up before something shows, lets a lag
// go, and gives back what an answer to input let go.
#include "host/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/mailbox.h"

namespace host::clock {
namespace {

TEST(Clock, TheMachinesTimeMovesOnlyForwardAndTheVirtualOneNeverWaits) {
  auto c = MakeVirtual();
  c->Add(5000);
  c->MoveTo(3000);
  EXPECT_EQ(c->Now(), 5000);
  c->MoveTo(900000000);
  CatchUp(*c, false, nullptr);  // no real time passes
  Settle(*c, nullptr);
  EXPECT_EQ(c->Real(), c->Now());
  EXPECT_FALSE(c->Live());
}

TEST(Clock, TheRealOneWaitsForTheMachinesTime) {
  mailbox::Reset(nullptr);
  auto c = MakeReal();
  c->Add(kLead - 50000);
  CatchUp(*c, false, nullptr);  // a lead below kLead is left while nothing shows it
  EXPECT_LT(c->Real(), c->Now());
  Settle(*c, nullptr);  // then something shows: the real time catches up
  EXPECT_GE(c->Real(), c->Now());

  c->Add(kLead + 10000);
  CatchUp(*c, false, nullptr);
  EXPECT_GE(c->Real(), c->Now());

  // A lag beyond the slack is let go.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  CatchUp(*c, false, nullptr);
  EXPECT_LE(c->Real() - c->Now(), kSlack + 5000);

  // An answer to input lets the lead go; it is given back at the next wait.
  c->Add(100000);
  const int64_t lead = c->Now() - c->Real();
  Align(*c);
  EXPECT_GE(c->Real(), c->Now());
  EXPECT_GE(c->owed, lead - 5000);
  Repay(*c);
  EXPECT_LT(c->Real(), c->Now() - lead + 5000);
  EXPECT_EQ(c->owed, 0);
}

}  // namespace
}  // namespace host::clock
