// The host's command line: every option's value, the program's own
// arguments, and the one-line errors.
#include <gtest/gtest.h>

#include "host/options.h"

namespace host {
namespace {

// Passes argument lists to ParseOptions and compares the resulting record, or the exact error
// text, with what is expected. This helper puts a program name in front, since parsing skips
// argv[0]. One test reuses a single Options for three parses to show that each starts afresh; the
// other runs a table of bad options, each with its full message. No front end or program is
// started.
bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  args.insert(args.begin(), "prog");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, EveryOptionAndThePassedOnArguments) {
  Options o;
  std::string error;
  // The seed is the largest accepted and the date is a leap day. The bare "--" is dropped and
  // turns the last word into a program argument, so that "--seed=1" leaves the seed alone.
  ASSERT_TRUE(Parse({"m", "--headless", "--script=s.txt", "--seed=4294967295", "--date=2000-02-29",
                     "--time=23:59:58", "--heap=1000", "--data-dir=d", "--screen=a.txt", "--png=a.png",
                     "--trace=t.txt", "--hold=1.5", "--scale=3", "--scaling=integer", "--fullscreen",
                     "--record=r.txt", "-x", "--", "--seed=1"},
                    o, error)) << error;
  EXPECT_EQ(o.display, Display::Headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.seed, 4294967295u);
  // Has to stop the test on failure, because the next lines dereference both optionals.
  ASSERT_TRUE(o.date && o.time);
  EXPECT_EQ(std::vector<int>({o.date->year, o.date->month, o.date->day}), std::vector<int>({2000, 2, 29}));
  EXPECT_EQ(std::vector<int>({o.time->hour, o.time->minute, o.time->second}), std::vector<int>({23, 59, 58}));
  EXPECT_EQ(o.heap, 1000u);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.screen, "a.txt");
  EXPECT_EQ(o.png, "a.png");
  EXPECT_EQ(o.trace, "t.txt");
  EXPECT_DOUBLE_EQ(o.hold, 1.5);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.scaling, Scaling::Integer);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.record, "r.txt");
  EXPECT_EQ(o.args, (std::vector<std::string>{"m", "-x", "--seed=1"}));

  // --help and --version are merely recorded and do not end the parse; acting on them is left to
  // host::Main.
  ASSERT_TRUE(Parse({"--hold=0", "--hold", "--window", "--help", "--version"}, o, error));
  EXPECT_EQ(o.hold, -1);  // the last one counts: until a key
  EXPECT_EQ(o.display, Display::Window);
  EXPECT_TRUE(o.help && o.version);
  ASSERT_TRUE(Parse({}, o, error));
  // The parse before left Window here, so Auto shows that the record was reset.
  EXPECT_EQ(o.display, Display::Auto);
  EXPECT_EQ(o.heap, 400000u);
}

TEST(Options, BadOptionsAreOneLineErrors) {
  struct Case { const char* arg; const char* error; };
  // Several rows sit just past a limit: 4294967296 is one above the largest seed, and 1988-02-30
  // one day past a leap February. 1900-02-29 already fails on its year, before the days of the
  // month are worked out.
  const Case cases[] = {
      {"--frobnicate", "unknown option --frobnicate (--help lists the options)"},
      {"--colour=red", "unknown option --colour (--help lists the options)"},
      {"--script", "option --script needs a value"},
      {"--trace=", "option --trace needs a value"},
      {"--help=yes", "option --help takes no value"},
      {"--seed=-1", "bad value for --seed: '-1' (a number from 0 to 4294967295)"},
      {"--seed=4294967296", "bad value for --seed: '4294967296' (a number from 0 to 4294967295)"},
      {"--date=1988-02-30", "bad value for --date: '1988-02-30' (YYYY-MM-DD, 1980 to 2099)"},
      {"--date=1900-02-29", "bad value for --date: '1900-02-29' (YYYY-MM-DD, 1980 to 2099)"},
      {"--date=1988-4-5", "bad value for --date: '1988-4-5' (YYYY-MM-DD, 1980 to 2099)"},
      {"--time=24:00:00", "bad value for --time: '24:00:00' (HH:MM:SS)"},
      {"--time=12:60:00", "bad value for --time: '12:60:00' (HH:MM:SS)"},
      {"--time=12:00", "bad value for --time: '12:00' (HH:MM:SS)"},
      {"--heap=lots", "bad value for --heap: 'lots' (a number of bytes)"},
      {"--hold=soon", "bad value for --hold: 'soon' (seconds)"},
      {"--hold=1.", "bad value for --hold: '1.' (seconds)"},
      {"--scale=0", "bad value for --scale: '0' (1 to 16)"},
      {"--scaling=smooth", "bad value for --scaling: 'smooth' (sharp, integer or nearest)"},
      {"--record", "option --record needs a value"},
  };
  for (const auto& c : cases) {
    Options o;
    std::string error;
    // A valid option comes first, so each error is met on the second argument, after something has
    // already been stored.
    EXPECT_FALSE(Parse({"--headless", c.arg}, o, error)) << c.arg;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace host
