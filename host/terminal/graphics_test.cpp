// Pictures in the terminal: the terminal's answers, the sixel and kitty
// images read back into pixels, the boxes that changed, and the layouts of a
// graphics screen (a picture, larger blocks) with the cursor and clicks.
#include <unistd.h>

#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/terminal/detect.h"
#include "host/terminal/graphics.h"
#include "fonts/fonts.h"
#include "host/terminal/keys.h"
#include "host/terminal/letters.h"
#include "host/terminal/render.h"

namespace host::terminal {
namespace {

// ---------------------------------------------------------------- answers

TEST(TakeAnswers, ReadsTheTerminalsWordAndKeepsTheKeys) {
  // The cell size comes back height first: 6;20;10t means `cellW` 10 and `cellH` 20. In the
  // replies ending in S, the second number is a status: 0 brings values, while the 3 in the last
  // case leaves the registers unknown and `answered` false.
  struct Case {
    std::string in;
    bool answered, sixel, kitty;
    int colours, maxW, cellW, cellH;
    std::string keys;
  } cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, false, 0, 0, 0, 0, ""},
      {"\x1b[?62;22c", true, false, false, 0, 0, 0, 0, ""},
      {"\x1b[?4c", true, false, false, 0, 0, 0, 0, ""},  // the class, not sixel
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62c", true, false, true, 0, 0, 0, 0, ""},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", true, false, false, 0, 0, 0, 0, ""},
      {"\x1b[?1;0;1024S\x1b[?2;0;800;500S\x1b[?64;4c", true, true, false, 1024, 800, 0, 0, ""},
      {"\x1b[6;20;10t\x1b[?62c", true, false, false, 0, 0, 10, 20, ""},
      {"ab\x1b[A\x1b[?62cq", true, false, false, 0, 0, 0, 0, "ab\x1b[Aq"},  // typed meanwhile
      {"\x1b[?1;3;0S", false, false, false, 0, 0, 0, 0, ""},  // an error answer
  };
  for (const Case& c : cases) {
    Capabilities caps;
    std::string keys;
    // The whole input counts as used, typed bytes included, since those move to `keys`.
    EXPECT_EQ(TakeAnswers(c.in, caps, keys), c.in.size()) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.answered, c.answered) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.sixel, c.sixel) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.kitty, c.kitty) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.sixelColours, c.colours) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.sixelMaxW, c.maxW) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.cellW, c.cellW) << testing::PrintToString(c.in);
    EXPECT_EQ(caps.cellH, c.cellH) << testing::PrintToString(c.in);
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.in);
  }
  // An answer cut short waits for the rest.
  Capabilities caps;
  std::string keys;
  // Only the "x" is used; the unfinished reply is left for the caller to offer again with more
  // behind it.
  EXPECT_EQ(TakeAnswers("x\x1b[?62;2", caps, keys), 1u);
  EXPECT_EQ(TakeAnswers("\x1b_Gi=31;O", caps, keys), 0u);
  // `keys` is added to, not replaced: the "x" of the first call is still there, and the cut kitty
  // reply put nothing in it.
  EXPECT_EQ(keys, "x");
}

TEST(Probe, WaitsForTheAttributesOrItsLimitOnly) {
  // Two pipes play the terminal: `Probe` reads what the test writes to answers[1], and what it
  // asks can be read from questions[0].
  int answers[2], questions[2];
  ASSERT_EQ(pipe(answers), 0);
  ASSERT_EQ(pipe(questions), 0);
  // No answer: back at the limit, nothing taken for keys.
  std::string keys;
  auto start = std::chrono::steady_clock::now();
  Capabilities caps = Probe(answers[0], questions[1], true, std::chrono::milliseconds(60), keys);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(caps.answered);
  // Five milliseconds of slack below the limit for timer rounding, and a wide margin above it for
  // a busy machine.
  EXPECT_GE(took, std::chrono::milliseconds(55));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  char asked[256] = {};
  // The write end is still open here, so this read would hang rather than fail if `Probe` had
  // asked nothing.
  const ssize_t n = read(questions[0], asked, sizeof asked);
  // A failed read gives -1, which is raised to 0 before it becomes a size.
  EXPECT_EQ(std::string(asked, static_cast<size_t>(std::max<ssize_t>(n, 0))), Queries(true));
  // An answer ends the wait at once; a key before it is kept.
  const std::string reply = "k\x1b_Gi=31;OK\x1b\\\x1b[?62;4c";
  // The reply is already in the pipe when `Probe` starts, so the second call has no reason to
  // wait.
  ASSERT_EQ(write(answers[1], reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  start = std::chrono::steady_clock::now();
  // The limit is five seconds and the check allows one, so passing shows that the attributes ended
  // the wait. A kitty reply counts even though this call did not ask for one.
  caps = Probe(answers[0], questions[1], false, std::chrono::seconds(5), keys);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(caps.answered && caps.kitty && caps.sixel);
  EXPECT_EQ(keys, "k");
  for (int fd : {answers[0], answers[1], questions[0], questions[1]}) close(fd);
}

TEST(ChoosePictures, TheUsersWordThenKittyThenSixel) {
  // `sixel` leaves its register count at 0, unknown, and is still chosen below; only a known count
  // under 16, as in `few`, rules sixel out.
  Capabilities none, sixel, few, kitty, both;
  sixel.sixel = true;
  few.sixel = true, few.sixelColours = 8;
  kitty.kitty = true;
  both.sixel = both.kitty = true;
  EXPECT_EQ(ChoosePictures(nullptr, none), Pictures::None);
  EXPECT_EQ(ChoosePictures(nullptr, sixel), Pictures::Sixel);
  EXPECT_EQ(ChoosePictures(nullptr, few), Pictures::None);  // fewer registers than colours
  EXPECT_EQ(ChoosePictures(nullptr, kitty), Pictures::Kitty);
  EXPECT_EQ(ChoosePictures(nullptr, both), Pictures::Kitty);
  EXPECT_EQ(ChoosePictures("blocks", both), Pictures::None);
  // A known name wins even over a terminal that reported nothing, while an unknown one such as
  // "bogus" falls back to what was detected.
  EXPECT_EQ(ChoosePictures("sixel", none), Pictures::Sixel);
  EXPECT_EQ(ChoosePictures("kitty", sixel), Pictures::Kitty);
  EXPECT_EQ(ChoosePictures("bogus", sixel), Pictures::Sixel);

  int w = 0, h = 0;
  Capabilities told;
  told.cellW = 9, told.cellH = 18;
  CellSize(told, 800, 500, 80, 25, w, h);
  // Both sizes are packed into one number to check them together: 9 * 100 + 18 = 918.
  EXPECT_EQ(w * 100 + h, 918);
  // 800 / 80 = 10 and 500 / 25 = 20, which happens to equal the fallback size checked next.
  CellSize(none, 800, 500, 80, 25, w, h);  // the window's pixels
  EXPECT_EQ(w * 100 + h, 1020);
  CellSize(none, 0, 0, 80, 25, w, h);  // nothing known
  EXPECT_EQ(w * 100 + h, 1020);
}

// A reply that comes after `Probe` has given up reaches the key decoder, which must swallow it
// whole instead of turning it into typed keys.
TEST(DecodeKey, ALateAnswerIsNoKey) {
  Decoded d;
  for (const std::string late : {"\x1b[?62;4;22c", "\x1b[6;20;10t", "\x1b[4;600;800t", "\x1b[?2;0;800;500S"}) {
    EXPECT_EQ(DecodeKey(late, false, d), late.size()) << testing::PrintToString(late);
    EXPECT_EQ(d.kind, Decoded::Kind::Skip) << testing::PrintToString(late);
  }
  const std::string answer = "\x1b_Gi=31;OK\x1b\\";
  // The length stops at the end of the reply, so the "a" behind it is left to be decoded as a key
  // of its own.
  EXPECT_EQ(DecodeKey(answer + "a", false, d), answer.size());
  EXPECT_EQ(d.kind, Decoded::Kind::Skip);
  EXPECT_EQ(DecodeKey("\x1b_Gi=3", false, d), 0u);  // more may come
  // The flag decides how a bare introducer is read: with false, as above, an unfinished reply uses
  // 0 bytes and waits; with true the two bytes are taken at once as a key.
  EXPECT_EQ(DecodeKey("\x1b_", true, d), 2u);       // Alt and '_' typed
  EXPECT_EQ(d.kind, Decoded::Kind::Key);
  EXPECT_EQ(d.key.ch, '_');
}

// ---------------------------------------------------------------- images

Picture Stripes(int w, int h) {
  Picture p;
  p.width = w, p.height = h;
  // A ramp of greys from 0x000000 to 0xffffff, so red, green and blue are equal in each entry.
  for (int i = 0; i < 16; ++i) p.palette[i] = static_cast<uint32_t>(i * 0x111111);
  p.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The left half is plain index 1, which makes long runs; the right half is diagonal stripes
      // through all 16 indices, which makes short ones.
      p.pixels[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(x < w / 2 ? 1 : (x + y) % 16);
    }
  }
  return p;
}

// A sixel reader: registers, runs, carriage returns and new lines; the
// pixels it sets, -1 where none set a pixel.
std::vector<int> ReadSixel(const std::string& s, int w, int h) {
  // Starting from -1 lets a pixel that no sixel painted show up as a mismatch.
  std::vector<int> px(static_cast<size_t>(w * h), -1);
  size_t i = s.find('q');
  EXPECT_NE(i, std::string::npos);
  int x = 0, band = 0, colour = 0;
  // Reads digits from the shared position `i` and leaves it on the first character after them.
  auto number = [&] {
    int v = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
  };
  // Starts after the 'q' that ends the introducer and stops at the escape that begins the
  // terminator.
  for (++i; i < s.size() && s[i] != '\x1b';) {
    const char c = s[i];
    // The raster attributes are skipped here; the size in them is checked by the test on the raw
    // text.
    if (c == '"') {
      ++i;
      while (i < s.size() && (isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';')) ++i;
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < s.size() && s[i] == ';') {  // a definition: ;2;r;g;b
        // Four times over, steps past a semicolon and the number behind it: the colour system,
        // then r, g and b. The values are dropped, since pixels are compared by register number.
        for (int k = 0; k < 4; ++k) ++i, number();
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int count = 1;
      // A count stands before the character it repeats, so it is read first and the character
      // after it.
      if (c == '!') ++i, count = number();
      const int bits = s[i++] - 63;
      for (int k = 0; k < count; ++k, ++x) {
        for (int r = 0; r < 6; ++r) {
          if (!(bits & (1 << r))) continue;
          EXPECT_LT(band + r, h) << "a sixel below the image";
          EXPECT_LT(x, w);
          // The checks above report a stray pixel but do not stop the test, so this one keeps the
          // write inside `px`.
          if (band + r < h && x < w) px[static_cast<size_t>((band + r) * w + x)] = colour;
        }
      }
    }
  }
  return px;
}

TEST(AppendSixel, EveryPixelOnceInItsColourAndNothingBelow) {
  // The picture is wider than the box, so mixing up the picture's row length with the box's would
  // show in the comparison.
  const Picture p = Stripes(40, 26);
  const Box box{1, 0, 3, 2};  // cells of 10 x 13: 30 x 26 pixels, bands of 6 cut short
  std::string out;
  AppendSixel(out, p, box, 10, 13);
  // `rfind` from position 0 tests for a prefix. Register 1 is 0x111111, and level 17 of 255 rounds
  // to 7 percent.
  EXPECT_EQ(out.rfind("\x1bP0;1q\"1;1;30;26#0;2;0;0;0#1;2;7;7;7", 0), 0u) << out.substr(0, 40);
  // The plain half covers columns 0 to 19 and the box starts at 10, which leaves ten columns of
  // index 1 on its left.
  EXPECT_NE(out.find("!10"), std::string::npos);  // the plain half as one run
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
  const std::vector<int> px = ReadSixel(out, 30, 26);
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The box's column 1 begins at pixel 10, hence the shift. An unpainted pixel, still -1,
      // fails here too.
      ASSERT_EQ(px[static_cast<size_t>(y * 30 + x)], p.pixels[static_cast<size_t>(y * 40 + x + 10)]) << x << "," << y;
    }
  }
}

TEST(AppendKitty, ChunksOfBase64ThatUnpackToTheBox) {
  Picture p = Stripes(400, 200);
  uint32_t seed = 1;
  // Stripes would compress into very little. The top four bits of a simple generator give indices
  // 0 to 15 that hardly compress: 80000 pixels at about four bits each come to some 40000 bytes,
  // well over one chunk. The fixed seed gives the same picture on each run.
  for (uint8_t& px : p.pixels) px = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 28);  // noise
  std::string out;
  AppendKitty(out, p, {0, 0, 40, 10}, 10, 20, 5);
  EXPECT_EQ(out.rfind("\x1b_Ga=T,f=24,s=400,v=200,c=40,r=10,i=5,C=1,q=2,o=z,m=1;", 0), 0u) << out.substr(0, 60);
  std::string payload;
  size_t at = 0, chunks = 0;
  while (at < out.size()) {
    // Base64 has neither semicolons nor escapes, so the first semicolon ends the keys and the next
    // terminator ends the chunk.
    const size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    // Three bytes are skipped: the escape, '_' and 'G'.
    const std::string keys = out.substr(at + 3, semi - at - 3);
    EXPECT_TRUE(chunks == 0 || keys == "q=2,m=1" || keys == "q=2,m=0") << keys;
    EXPECT_LE(end - semi - 1, 4096u);
    payload += out.substr(semi + 1, end - semi - 1);
    at = end + 2, ++chunks;
  }
  EXPECT_GT(chunks, 1u);
  EXPECT_NE(out.find("q=2,m=0;"), std::string::npos);
  // base64 back to bytes, then zlib
  std::string bytes;
  uint32_t v = 0;
  int bits = 0;
  for (char c : payload) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (c == '=') break;
    // Each digit adds six bits at the bottom, and a byte is taken whenever eight or more are
    // waiting. Old bits run off the top of `v`, which does no harm because only the lowest 13 or
    // fewer still matter.
    v = v << 6 | static_cast<uint32_t>(std::string_view(digits).find(c));
    if ((bits += 6) >= 8) bytes += static_cast<char>((v >> (bits -= 8)) & 0xff);
  }
  std::vector<uint8_t> rgb(400 * 200 * 3);
  // `uncompress` takes the room available in `size` and returns the length written, so the check
  // after it proves the box came back at its exact size.
  uLongf size = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    // The palette is grey, so the red byte alone identifies the colour.
    ASSERT_EQ(rgb[i * 3], (p.palette[p.pixels[i]] >> 16) & 0xff) << i;
  }
  std::string small;
  // Two bytes do not fill a group of three, so this takes the padded ending of the encoder.
  AppendBase64(small, reinterpret_cast<const uint8_t*>("ab"), 2);
  EXPECT_EQ(small, "YWI=");
}

TEST(ChangedBoxes, OnlyTheCellsThatChangedJoinedDownwards) {
  const Picture before = Stripes(80, 60);  // 8 x 6 cells of 10 x 10
  // A touched pixel marks its whole cell: x 15, y 25 is column 1, row 2. In the third case row 2
  // spans columns 1 to 3, including the untouched column 2, and meets column 1 of the row above.
  struct Case {
    std::vector<std::pair<int, int>> touched;  // pixels x, y
    int maxCols, maxRows;
    std::vector<Box> want;
  } cases[] = {
      {{}, 0, 0, {}},
      {{{15, 15}}, 0, 0, {{1, 1, 1, 1}}},
      {{{15, 15}, {15, 25}, {35, 25}}, 0, 0, {{1, 1, 3, 2}}},  // spans that meet the row above join
      {{{15, 15}, {35, 25}}, 0, 0, {{1, 1, 1, 1}, {3, 2, 1, 1}}},
      {{{15, 15}, {75, 25}}, 0, 0, {{1, 1, 1, 1}, {7, 2, 1, 1}}},
      {{{15, 15}, {15, 45}}, 0, 0, {{1, 1, 1, 1}, {1, 4, 1, 1}}},
      {{{5, 5}, {75, 5}, {5, 15}}, 4, 0, {{0, 0, 4, 2}, {4, 0, 4, 2}}},  // cut to the largest image
  };
  for (const Case& c : cases) {
    Picture now = before;
    // Flipping the lowest bit gives a different index whatever the pixel held, so each touched
    // cell really changes.
    for (auto [x, y] : c.touched) now.pixels[static_cast<size_t>(y * 80 + x)] ^= 1;
    EXPECT_EQ(ChangedBoxes(now, &before, 10, 10, c.maxCols, c.maxRows), c.want) << c.touched.size();
  }
  EXPECT_EQ(ChangedBoxes(before, nullptr, 10, 10), std::vector<Box>{Box({0, 0, 8, 6})});
  // Six rows under a limit of four are cut into four and two; the width, without a limit, stays
  // whole.
  EXPECT_EQ(ChangedBoxes(before, nullptr, 10, 10, 0, 4), (std::vector<Box>{{0, 0, 8, 4}, {0, 4, 8, 2}}));
}

// ---------------------------------------------------------------- layouts

// A Z-100-like graphics screen: 640 x 225, cells of 8 x 9, all graphics.
Screen Z100Screen() {
  Screen s;
  // With cells of 8 x 9 this makes 80 x 25 machine cells, the numbers the cursor checks below
  // count in.
  s.width = 640, s.height = 225;
  s.cellWidth = 8, s.cellHeight = 9;
  s.pixels.assign(640 * 225, 1);
  for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<uint32_t>(i * 0x101010);
  for (Cell& c : s.cells) c.graphics = true;
  return s;
}

TEST(RenderFrame, AGraphicsScreenIsAPictureAtFourToThreeAndThenOnlyWhatChanged) {
  Renderer r;
  r.pictures = Pictures::Sixel;
  r.termCols = 100, r.termRows = 40;
  r.cellW = 10, r.cellH = 20;
  Screen s = Z100Screen();
  s.cursor = {true, 79, 24};
  std::string out;
  RenderFrame(r, s, out);
  EXPECT_EQ(r.layout, Layout::Picture);
  EXPECT_EQ(r.areaCols * 100 + r.areaRows, 8030);  // 800 x 600 pixels
  // The 80 x 30 cells sit in the middle of 100 x 40: (100 - 80) / 2 = 10 and (40 - 30) / 2 = 5.
  // Terminal positions count from 1, which makes them column 11, row 6 in the escape below.
  EXPECT_EQ(r.originCol * 100 + r.originRow, 1005);
  EXPECT_NE(out.find("\x1b[2J\x1b[6;11H\x1bP0;1q\"1;1;800;600"), std::string::npos);
  EXPECT_NE(out.find("\x1b[35;90H\x1b[?25h"), std::string::npos);  // the cursor in the last cell

  // Pixel 320 across lands at 320 * 800 / 640 = 400, picture column 40; pixel 100 down lands near
  // 267, picture row 13. With the origin and counting from 1, that is row 19, column 51.
  s.pixels[100 * 640 + 320] = 2;  // one pixel: one cell of the picture
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_NE(out.find("\x1b[19;51H\x1bP0;1q\"1;1;10;20"), std::string::npos) << testing::PrintToString(out);
  // A small change must not clear the screen, which would wipe the rest of the picture.
  EXPECT_EQ(out.find("2J"), std::string::npos);
  out.clear();
  // Nothing changed since the last frame, so nothing at all is written.
  RenderFrame(r, s, out);
  EXPECT_EQ(out, "");

  // Text screens stay text; the way back draws it all anew.
  for (Cell& c : s.cells) c = Cell{'A', 7, 0, false, false};
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(r.layout, Layout::Text);
  EXPECT_EQ(out.find("\x1bP"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);

  // A sixel image on the last row would scroll the screen: it stays free.
  r.termRows = 25;
  for (Cell& c : s.cells) c.graphics = true;
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_EQ(r.areaRows, 24);
}

TEST(RenderFrame, KittyImagesReplaceTheOnesTheyCoverAndGoWithAClear) {
  Renderer r;
  r.pictures = Pictures::Kitty;
  r.termCols = 80, r.termRows = 32;
  r.cellW = 10, r.cellH = 20;
  Screen s = Z100Screen();
  std::string out;
  RenderFrame(r, s, out);
  // The order matters: old text and images are cleared before image 1 is sent, or the deletion of
  // every image would take the new one too.
  EXPECT_NE(out.find("\x1b[2J\x1b_Ga=d,d=A,q=2\x1b\\\x1b[2;1H\x1b_Ga=T,f=24,s=800,v=600,c=80,r=30,i=1,"),
            std::string::npos)
      << testing::PrintToString(out.substr(0, 120));
  s.pixels[0] = 3;
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_NE(out.find("\x1b[2;1H\x1b_Ga=T,f=24,s=10,v=20,c=1,r=1,i=2,"), std::string::npos);
  // Image 2 covers a single cell of image 1, so both must stay.
  EXPECT_EQ(r.images.size(), 2u);
  s.pixels[0] = 4;
  out.clear();
  RenderFrame(r, s, out);
  EXPECT_NE(out.find("i=3,"), std::string::npos);
  EXPECT_NE(out.find("\x1b_Ga=d,d=I,i=2,q=2\x1b\\"), std::string::npos);  // covered whole: let go
  // Image 3 lies exactly over image 2, which is dropped; image 1, still seen around it, remains.
  EXPECT_EQ(r.images.size(), 2u);
}

TEST(RenderFrame, ARoomyTerminalWithoutPicturesGetsLargerBlocks) {
  Renderer r;
  r.termCols = 200, r.termRows = 60;
  Screen s = Z100Screen();
  for (int y = 0; y < 9; ++y) s.pixels[static_cast<size_t>(y * 640 + 3)] = 15;  // a thin stroke in cell 0
  s.cursor = {true, 1, 0};
  std::string out;
  RenderFrame(r, s, out);
  EXPECT_EQ(r.layout, Layout::Blocks);
  EXPECT_EQ(r.areaCols * 100 + r.areaRows, 19260);
  // 192 of the 200 columns are used, and half of the 8 left over is 4.
  EXPECT_EQ(r.originCol, 4);
  // The stroke a pixel wide stays: the left half of the second cell across.
  EXPECT_NE(out.find("\x1b[1;5H\x1b[0;30;40m \x1b[97m▌"), std::string::npos)
      << testing::PrintToString(out.substr(0, 100));
  // A machine cell is 192 / 80 = 2.4 columns wide and 60 / 25 = 2.4 rows high. Cell 1 starts in
  // area column 2, which is terminal column 4 + 2 + 1 = 7, and cell row 0 reaches down into
  // terminal row 3.
  EXPECT_NE(out.find("\x1b[3;7H\x1b[?25h"), std::string::npos);  // the cursor at machine cell 1's bottom left
  int x = 0, y = 0;
  // The last block maps to the pixel under its middle: 383 * 640 / 384 = 638 and 119 * 225 / 120 =
  // 223.
  CellToPixel(r, s, 4 + 191, 59, x, y);
  EXPECT_EQ(x * 1000 + y, 638223);
  // Column 0 lies left of the origin and is taken as the first block, whose middle is at 640 / 384
  // = 1 and 225 / 120 = 1.
  CellToPixel(r, s, 0, 0, x, y);  // beside the screen: its edge
  EXPECT_EQ(x * 1000 + y, 1001);
  // Too small for two cells a cell: as before.
  r.termCols = 159;
  // `out` still holds the earlier frame, as only the layout is checked here; 159 columns are one
  // short of twice 80.
  RenderFrame(r, s, out);
  EXPECT_EQ(r.layout, Layout::Text);
  EXPECT_EQ(r.areaCols * 100 + r.areaRows, 8025);
}

// ---------------------------------------------------------------- letters

void DrawGlyph(Screen& s, int x, int y, unsigned char ch, uint8_t colour) {
  // Writes only the set bits of the font, the highest one leftmost, so the background keeps its
  // colour. Rows are 640 pixels apart as in `Z100Screen`, and the glyph must fit inside the frame.
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (fonts::kCp437_8x8[ch][r] & (0x80 >> c)) s.pixels[static_cast<size_t>((y + r) * 640 + x + c)] = colour;
    }
  }
}

TEST(FindLetters, TheFontsLettersAloneNotLinesOrWhatTouchesThem) {
  Screen s = Z100Screen();  // colour 1 all over
  const std::string word = "Ship 6";
  for (size_t i = 0; i < word.size(); ++i) {
    // 3 and 66 are not multiples of the 8 x 9 cell, so the letters must be found at any pixel
    // position, not only on the grid.
    DrawGlyph(s, 3 + 8 * static_cast<int>(i), 66, static_cast<unsigned char>(word[i]), 14);
  }
  DrawGlyph(s, 200, 0, 'A', 9);        // at the frame's edge
  DrawGlyph(s, 300, 100, '-', 0);      // a bar: a picture's line as much as a letter
  DrawGlyph(s, 400, 100, 'B', 0);
  // The pixel has the letter's own colour and sits directly above its top row, so the shape is no
  // longer the font's letter standing alone.
  s.pixels[static_cast<size_t>(99 * 640 + 403)] = 0;  // something just above it
  DrawGlyph(s, 500, 100, 'C', 0);
  s.pixels[static_cast<size_t>(104 * 640 + 501)] = 2;  // a third colour in it
  std::string found;
  for (const Letter& l : FindLetters(s)) {
    found += l.ch;
    found += "@" + std::to_string(l.x) + "," + std::to_string(l.y) + "/";
    found += std::to_string(l.fg) + std::to_string(l.bg) + " ";
  }
  // Each entry is the letter, its position, then foreground and background run together: 141 is
  // colour 14 on 1. The space at x = 35 gives no entry, and neither do the bar, the touched B or
  // the C with a third colour.
  EXPECT_EQ(found, "A@200,0/91 S@3,66/141 h@11,66/141 i@19,66/141 p@27,66/141 6@43,66/141 ");
  // At 80 x 25 blocks the letters are characters again, in their cells.
  Renderer r;
  std::string out;
  RenderFrame(r, s, out);
  // The four letters must follow one another with no escape between them, so they are drawn in
  // neighbouring cells with the same colours.
  EXPECT_NE(out.find("Ship"), std::string::npos) << testing::PrintToString(out.substr(0, 200));
}

}  // namespace
}  // namespace host::terminal
