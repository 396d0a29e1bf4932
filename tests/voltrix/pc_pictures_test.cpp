// The PC build's CGA title as the player sees it, against a golden picture:
// the cross-hatched screen, the two frames, the Triplex name, byline and
// version, all drawn by the time it waits for its key.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pictures.h"
#include "tests/voltrix/machine.h"

namespace {

TEST(PcPictures, CgaTitle) {
  const std::string title = test_support::ScratchPath("voltrix-pc-title.png");
  const voltrix_test::Outcome out = voltrix_test::RunText("png " + title + "\nkey 1\n", "pictures");
  EXPECT_EQ(out.exitCode, 255);
  test_support::ExpectGoldenPngFile("tests/voltrix/golden/title.png", title);
}

}  // namespace
