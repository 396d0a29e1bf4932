// Golden pictures: PNG files read back with libpng and compared pixel by
// pixel; screens taken at moments of the virtual clock.
#include "tests/support/pictures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host/test_api.h"
#include "host/trace.h"
#include "tests/support/harness.h"

namespace test_support {

// Reads PNG files into RGB arrays and compares them with golden files, reporting the first
// differing pixel, or overwrites the golden file when VOLTRIX_UPDATE_GOLDEN is set. A screen is
// first written to a scratch PNG, so screens and script-made pictures go through the same
// comparison. Separately, a clock callback takes snapshots as their moments come true. It shares
// one file-level object with ClockShots, so a second live ClockShots would replace the first one's
// shots, and one must be constructed before the run it watches.
uint32_t Picture::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
}

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  // Set before PNG_IMAGE_SIZE, which depends on it; libpng converts whatever the file holds, so At
  // can count on three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return p;
  }
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgb = std::move(rgb);
  return p;
}

std::string ScratchPath(const std::string& name) {
  const std::string dir = VOLTRIX_SCRATCH;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return dir + "/" + name;
}

namespace {

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// A scratch name for a golden file: its path below tests/, folders joined
// by "-", without ".png".
std::string Stem(const std::string& relative) {
  // "tests/torvenmark/golden/board.png" becomes "torvenmark-golden-board".
  std::string stem = relative.substr(0, relative.rfind('.'));
  if (stem.starts_with("tests/")) stem.erase(0, 6);
  for (char& c : stem) c = c == '/' ? '-' : c;
  return stem;
}

}  // namespace

void ExpectGoldenPngFile(const std::string& relative, const std::string& gotPath) {
  const std::string golden = SourcePath(relative);
  if (std::getenv("VOLTRIX_UPDATE_GOLDEN")) {
    std::error_code error;
    std::filesystem::copy_file(gotPath, golden, std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "cannot write " << golden << ": " << error.message();
    return;
  }
  const Picture got = ReadPng(gotPath);
  const Picture want = ReadPng(golden);
  // An unreadable picture from the test stops here, while an unreadable golden one is treated as a
  // mismatch, so that the picture got is still kept.
  ASSERT_FALSE(got.rgb.empty()) << "no picture at " << gotPath;
  std::ostringstream why;
  if (want.rgb.empty()) {
    why << "no golden picture " << relative;
  } else if (got.width != want.width || got.height != want.height) {
    why << "picture is " << got.width << " x " << got.height << ", golden " << relative << " is " << want.width
        << " x " << want.height;
  } else {
    // Text in `why` doubles as the "difference found" flag: the break leaves only the inner loop,
    // and this condition ends the outer one.
    for (int y = 0; y < got.height && why.tellp() == 0; ++y) {
      for (int x = 0; x < got.width; ++x) {
        if (got.At(x, y) == want.At(x, y)) continue;
        why << "picture differs from golden " << relative << " first at (" << x << ", " << y << "): got "
            << Hex(got.At(x, y)) << ", golden " << Hex(want.At(x, y));
        break;
      }
    }
  }
  if (why.tellp() == 0) return;
  const std::string kept = ScratchPath(Stem(relative) + ".got.png");
  std::error_code ignored;
  std::filesystem::copy_file(gotPath, kept, std::filesystem::copy_options::overwrite_existing, ignored);
  ADD_FAILURE() << why.str() << "; the picture got is " << kept;
}

void ExpectGoldenPng(const std::string& relative, const host::Screen& screen) {
  const std::string path = ScratchPath(Stem(relative) + ".new.png");
  ASSERT_TRUE(host::test::WritePng(screen, path)) << "cannot write " << path;
  ExpectGoldenPngFile(relative, path);
}

namespace {

struct Shots {
  std::vector<Moment> moments;
  std::vector<host::Screen> screens;
  std::vector<bool> taken;
  size_t next = 0;
  bool busy = false;  // a screen source that reads the clock comes back here
};
Shots shots;

void Watch(int64_t now) {
  if (shots.busy) return;
  shots.busy = true;
  // One reading can satisfy several moments, and each then gets its own snapshot; a later moment
  // is not even asked until those before it have passed.
  while (shots.next < shots.moments.size() && shots.moments[shots.next](now)) {
    host::Snapshot(shots.screens[shots.next]);
    shots.taken[shots.next] = true;
    ++shots.next;
  }
  shots.busy = false;
}

}  // namespace

Moment AtMs(int64_t ms) {
  // The clock counts microseconds: 5570 ms is reached at 5,570,000.
  return [ms](int64_t now) { return now >= ms * 1000; };
}

Moment AfterBells(int n) {
  // `seen` and `bells` live in the closure between calls, so each call scans just the trace lines
  // added since the last one.
  return [n, seen = size_t{0}, bells = 0](int64_t) mutable {
    const std::vector<std::string>& lines = host::trace::state.lines;
    if (seen > lines.size()) seen = bells = 0;  // a new run
    for (; seen < lines.size(); ++seen) {
      const std::string& line = lines[seen];
      if (line.size() > 5 && line.compare(line.size() - 5, 5, " bell") == 0) ++bells;
    }
    return bells >= n;
  };
}

ClockShots::ClockShots(std::vector<Moment> moments) {
  shots = Shots{};
  // Sized before the move below, which takes the contents of `moments`.
  shots.screens.resize(moments.size());
  shots.taken.resize(moments.size());
  shots.moments = std::move(moments);
  host::test::WatchClock(&Watch);
}

ClockShots::~ClockShots() { host::test::WatchClock(nullptr); }

const host::Screen& ClockShots::operator[](size_t i) const {
  // EXPECT lets the function go on to return its reference; a missed moment yields a default
  // screen, and an index out of range throws from at().
  EXPECT_TRUE(shots.taken.at(i)) << "the run ended before moment " << i;
  return shots.screens.at(i);
}

}  // namespace test_support
