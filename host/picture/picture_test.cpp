// The picture: the overlays in each blink phase, the fit and scaling of the
// frame into an output, and the picture a screenshot keeps.
#include <gtest/gtest.h>

#include "host/picture/picture.h"

namespace host {
namespace {

using picture::Phase;
using picture::Rect;

// Two 8 x 8 cells: a blinking white-on-blue 'X'-like pattern and a plain one.
Screen TwoCells() {
  Screen s;
  s.width = 16;
  s.height = 8;
  for (int i = 0; i < 16; ++i) s.palette[i] = 0x111111u * static_cast<uint32_t>(i);
  s.pixels.assign(16 * 8, 1);
  for (int y = 0; y < 8; ++y) {
    s.pixels[y * 16 + y] = 15;      // cell 0: a diagonal in the foreground
    s.pixels[y * 16 + 8 + y] = 14;  // cell 1
  }
  s.cells[0] = Cell{'X', 15, 9, false, true};  // background 1 with the blink bit
  s.cells[1] = Cell{'Y', 14, 1, false, false};
  s.cursor = Cursor{true, 1, 0, 6, 7};
  return s;
}

uint32_t Px(const std::vector<uint32_t>& f, int x, int y) { return f[y * 16 + x] & 0xFFFFFF; }

TEST(Picture, OverlaysFollowThePhases) {
  Screen s = TwoCells();
  std::vector<uint32_t> f;
  picture::Compose(s, Phase{true, true}, f);
  EXPECT_EQ(Px(f, 3, 3), 0xFFFFFFu);   // blinking foreground shown
  EXPECT_EQ(Px(f, 8, 6), 0xEEEEEEu);   // cursor lines in the cell's foreground
  EXPECT_EQ(Px(f, 9, 7), 0xEEEEEEu);
  EXPECT_EQ(Px(f, 9, 5), 0x111111u);   // above the cursor: the frame
  std::vector<uint32_t> on = f;
  picture::Compose(s, Phase{false, true}, f);
  EXPECT_EQ(picture::Changed(on, f, 16, 8), (Rect{8, 6, 8, 2}));  // only the cursor's lines to draw
  EXPECT_EQ(picture::Changed(f, f, 16, 8), Rect{});
  // A blink phase composes only the blinking cell and the cursor's cell again.
  std::vector<uint32_t> phased = on, whole;
  std::vector<Rect> boxes = picture::ComposePhase(s, Phase{false, false}, phased);
  picture::Compose(s, Phase{false, false}, whole);
  EXPECT_EQ(phased, whole);
  EXPECT_EQ(boxes, (std::vector<Rect>{{0, 0, 16, 8}}));  // the two neighbours joined
  s.cells[0].blink = false;
  EXPECT_EQ(picture::ComposePhase(s, Phase{true, true}, phased), (std::vector<Rect>{{8, 0, 8, 8}}));
  s.cells[0].blink = true;
  picture::Compose(s, Phase{false, false}, f);
  EXPECT_EQ(Px(f, 3, 3), 0x111111u);   // off phase: foreground in the background colour
  EXPECT_EQ(Px(f, 9, 7), 0x111111u);   // cursor off
  EXPECT_EQ(Px(f, 14, 6), 0xEEEEEEu);  // a cell that does not blink keeps its glyph
  EXPECT_TRUE(presenter::BlinkShown(s));
  EXPECT_TRUE(presenter::CursorShown(s));
  s.cursor.col = 2;  // beyond the frame's two cells
  EXPECT_FALSE(presenter::CursorShown(s));
  s.pixels.resize(10);  // a short frame shows black, never reads past it
  picture::Compose(s, Phase{}, f);
  EXPECT_EQ(f.size(), 128u);
  EXPECT_EQ(Px(f, 15, 7), 0u);
}

TEST(Picture, FitKeepsTheShapeInEachScaling) {
  constexpr Scaling kSharp = Scaling::Sharp, kInteger = Scaling::Integer, kNearest = Scaling::Nearest;
  struct Case {
    Scaling scaling;
    int fw, fh;
    bool border;
    int ow, oh;
    Rect want;
  };
  const Case cases[] = {
      // Sharp: the largest 4:3 picture, whatever its factors.
      {kSharp, 640, 200, false, 1920, 1080, {240, 0, 1440, 1080}},
      {kSharp, 640, 225, false, 1920, 1080, {240, 0, 1440, 1080}},  // the Z-100 at 4:3 too
      {kSharp, 320, 200, false, 1280, 960, {0, 0, 1280, 960}},
      {kSharp, 640, 200, false, 640, 1000, {0, 260, 640, 480}},  // bars above and below
      {kSharp, 640, 200, false, 400, 300, {0, 0, 400, 300}},     // smaller than the frame
      {kSharp, 640, 200, true, 680, 520, {20, 20, 640, 480}},    // the border band round it
      // Integer: whole factors both ways, the PC's 2.4 : 1 pixels as 5 : 2.
      {kInteger, 640, 200, false, 1920, 1080, {320, 40, 1280, 1000}},
      {kInteger, 640, 225, false, 1920, 1080, {320, 90, 1280, 900}},
      {kInteger, 320, 200, false, 1280, 960, {160, 80, 960, 800}},  // 3 x 4 keeps the shape better than 4 x 4
      {kInteger, 640, 200, false, 400, 300, {0, 0, 400, 300}},  // nothing whole fits: scaled down
      // Nearest: a whole factor across where it fills most of the room.
      {kNearest, 640, 200, false, 1920, 1080, {320, 60, 1280, 960}},
      {kNearest, 640, 200, false, 1200, 900, {0, 0, 1200, 900}},  // 1x would be lost in the window
  };
  for (const Case& c : cases) {
    Rect r = picture::Fit(c.fw, c.fh, 4.0 / 3.0, c.border, c.ow, c.oh, c.scaling);
    EXPECT_EQ(r, c.want) << static_cast<int>(c.scaling) << ": " << c.fw << "x" << c.fh << " in " << c.ow << "x"
                         << c.oh << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  for (int k = 1; k <= 4; ++k) {  // the window of --scale=k shows the frame k times across
    int w, h;
    picture::SizeFor(640, 4.0 / 3.0, true, k, w, h);
    EXPECT_EQ(picture::Fit(640, 200, 4.0 / 3.0, true, w, h, kSharp).w, 640 * k) << k;
  }
}


TEST(Picture, OutputPointsMapBackToMachinePixels) {
  Rect r{320, 60, 1280, 960};
  int x, y;
  picture::ToMachine(r, 640, 200, 320, 60, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  picture::ToMachine(r, 640, 200, 320 + 641, 60 + 480, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  picture::ToMachine(r, 640, 200, 5, 2000, x, y);  // outside: the nearest edge
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 199);
}

TEST(Picture, ScalingARegionAgainMeetsTheRestExactly) {
  constexpr int fw = 7, fh = 3, ow = 23, oh = 17;
  std::vector<uint32_t> frame(fw * fh), changed(fw * fh);
  for (size_t i = 0; i < frame.size(); ++i) {
    frame[i] = 0xFF000000u | (0x102030u * static_cast<uint32_t>(i + 1));
    changed[i] = frame[i];
  }
  const Rect region{3, 1, 2, 1};
  for (int y = region.y; y < region.y + region.h; ++y) {
    for (int x = region.x; x < region.x + region.w; ++x) changed[y * fw + x] = 0xFFFFFFFFu;
  }
  for (Scaling mode : {Scaling::Sharp, Scaling::Integer, Scaling::Nearest}) {
    for (const Rect& picture : {Rect{2, 3, 19, 11}, Rect{1, 2, 21, 9}, Rect{3, 1, 5, 2}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + " into " + std::to_string(picture.w) + "x" +
                   std::to_string(picture.h));
      picture::Scaler s;
      picture::Prepare(s, mode, fw, fh, picture);
      std::vector<uint32_t> before(ow * oh, 0), after(ow * oh, 0);
      EXPECT_EQ(picture::Scale(s, frame.data(), Rect{0, 0, fw, fh}, before.data(), ow), picture);
      picture::Scale(s, changed.data(), Rect{0, 0, fw, fh}, after.data(), ow);
      // The region drawn again over the old picture gives the new one.
      std::vector<uint32_t> redrawn = before;
      Rect o = picture::Scale(s, changed.data(), region, redrawn.data(), ow);
      for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
          ASSERT_EQ(redrawn[y * ow + x], after[y * ow + x]) << x << "," << y;
          bool inside = x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h;
          bool inPicture = x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h;
          if (!inPicture) {
            ASSERT_EQ(after[y * ow + x], 0u) << x << "," << y;
          }
          if (before[y * ow + x] != after[y * ow + x]) {
            ASSERT_TRUE(inside) << x << "," << y;
          }
        }
      }
      if (mode == Scaling::Sharp) continue;
      for (int y = picture.y; y < picture.y + picture.h; ++y) {  // each pixel one machine pixel
        for (int x = picture.x; x < picture.x + picture.w; ++x) {
          int mx, my;
          picture::ToMachine(picture, fw, fh, x, y, mx, my);
          ASSERT_EQ(before[y * ow + x], frame[my * fw + mx]) << x << "," << y;
        }
      }
    }
  }
}

// How much of the output each machine row covers when 200 rows go into 960:
// sharp scaling gives every row the same height (4 whole rows, the seams
// blended), nearest gives rows of 4 and 5.
TEST(Picture, SharpScalingKeepsRowsEven) {
  constexpr int fh = 200, oh = 960;
  std::vector<double> cover;
  auto coverage = [&](Scaling mode) {
    picture::Scaler s;
    picture::Prepare(s, mode, 1, fh, Rect{0, 0, 1, oh});
    cover.assign(fh, 0);
    for (int y = 0; y < fh; ++y) {
      std::vector<uint32_t> frame(fh, 0xFF000000u), out(oh, 0);
      frame[y] = 0xFFFFFFFFu;
      picture::Scale(s, frame.data(), Rect{0, 0, 1, fh}, out.data(), 1);
      for (uint32_t p : out) cover[y] += (p & 0xFF) / 255.0;
    }
    auto [lo, hi] = std::minmax_element(cover.begin(), cover.end());
    return *hi - *lo;
  };
  EXPECT_LT(coverage(Scaling::Sharp), 0.1);
  EXPECT_NEAR(cover[100], 4.8, 0.1);
  EXPECT_GE(coverage(Scaling::Nearest), 1.0);
  // A blended row mixes two neighbouring machine rows; most rows are whole.
  picture::Scaler s;
  picture::Prepare(s, Scaling::Sharp, 1, fh, Rect{0, 0, 1, oh});
  int blended = 0;
  for (const auto& t : s.ys) {
    EXPECT_TRUE(t.w == 0 || t.b == t.a + 1) << t.a << " " << t.b;
    blended += t.w != 0;
  }
  EXPECT_LT(blended, oh / 3);
}

TEST(Picture, SeenPictureHasTheWindowsShape) {
  std::vector<uint32_t> frame(640 * 225, 0xFF336699u), seen;
  int w, h;
  picture::SeenPicture(frame, 640, 225, Scaling::Sharp, Rect{10, 20, 1200, 900}, seen, w, h);
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 900);
  ASSERT_EQ(seen.size(), 1200u * 900u);
  EXPECT_EQ(seen[450 * 1200 + 600], 0xFF336699u);
  picture::SeenPicture(frame, 640, 225, Scaling::Sharp, Rect{}, seen, w, h);  // not drawn yet: 4:3 at 1x
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

}  // namespace
}  // namespace host
