// The screen dump's exact text and the PNG's pixels, pointer included.
#include "host/dump.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <png.h>

#include <filesystem>

#include "host/test_api.h"

namespace host {
namespace {

// Builds small screens by hand and compares the dumps with results worked out in advance. The text
// test sets a few cells in the first and last rows and matches the whole string, so the untouched
// cells are checked as well. The PNG test writes a file, reads it back through libpng into a
// Picture and probes single pixels. A failed read leaves the picture's size at 0, so the size must
// be checked before any pixel is read.
Cell& At(Screen& s, int col, int row) { return s.cells[static_cast<size_t>(row) * kCols + col]; }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Dump, ThreeBlocksOfCharactersAndColours) {
  Screen s;
  At(s, 0, 0) = {0xCD, 0xF, 1};
  At(s, 1, 0) = {0x01, 0, 7};
  At(s, 2, 0) = {0x00, 7, 0};
  At(s, 3, 0) = {'A', 7, 0};
  At(s, 79, 0) = {0xFE, 0xE, 4, false, true};  // blinking: background digit + 8
  At(s, 0, 24).graphics = true;
  At(s, 1, 24) = {0xB0, 10, 11};

  // Four characters, 75 blanks and the square make 80 columns. Code 0x00 prints as a blank, like
  // the cells never set.
  std::string rows = "═☺ A" + std::string(75, ' ') + "■\n" + Repeat(std::string(80, ' ') + "\n", 23) +
                     "▒░" + std::string(78, ' ') + "\n";
  std::string fg = "F077" + std::string(75, '7') + "E\n" + Repeat(std::string(80, '7') + "\n", 23) +
                   "?A" + std::string(78, '7') + "\n";
  std::string bg = "1700" + std::string(75, '0') + "C\n" + Repeat(std::string(80, '0') + "\n", 23) +
                   "?B" + std::string(78, '0') + "\n";
  // Each block already ends its last line, so the extra newline makes the empty line between
  // blocks.
  EXPECT_EQ(test::DumpText(s), rows + "\n" + fg + "\n" + bg);
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    // Assumes rows packed without padding and does no range check.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

Picture ReadPng(const std::string& path) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGB;
  // The size depends on the format, so the format must be set first.
  pic.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, as the pixel lookup expects.
  if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) return pic;
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  return pic;
}

TEST(Png, FrameInPaletteColoursWithThePointerMasks) {
  Screen s;
  s.width = 20;
  s.height = 18;
  s.pixels.assign(20 * 18, 1);
  s.pixels[0] = 15;
  s.palette[1] = 0x0000AA;
  s.palette[15] = 0xFFFFFF;
  s.cursor.visible = true;  // never drawn
  s.pointer.visible = true;
  s.pointer.x = 5;
  s.pointer.y = 4;
  // With the pointer at (5, 4) and the hot spot at (1, 1), the mask's corner lands on (4, 3). Mask
  // row 0 is therefore picture row 3.
  s.pointer.hotX = 1;
  s.pointer.hotY = 1;
  s.pointer.screenMask.fill(0xFFFF);
  s.pointer.screenMask[0] = 0x3FFF;  // the two leftmost pixels cleared
  s.pointer.cursorMask[0] = 0x4000;  // the second one then inverted
  // The screen mask keeps this pixel, so the XOR inverts the frame's own colour: 0x0000AA becomes
  // 0xFFFF55 at (4, 4).
  s.pointer.cursorMask[1] = 0x8000;
  std::string name = "dump_test_" + std::to_string(::getpid()) + ".png";
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  ASSERT_TRUE(test::WritePng(s, path));
  Picture pic = ReadPng(path);
  ASSERT_EQ(pic.width, 20);
  ASSERT_EQ(pic.height, 18);
  EXPECT_EQ(pic.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pic.At(19, 17), 0x0000AAu);
  EXPECT_EQ(pic.At(4, 3), 0x000000u);  // AND cleared
  EXPECT_EQ(pic.At(5, 3), 0xFFFFFFu);  // AND cleared, XOR set
  EXPECT_EQ(pic.At(6, 3), 0x0000AAu);  // kept
  EXPECT_EQ(pic.At(4, 4), 0xFFFF55u);  // inverted
  EXPECT_EQ(pic.At(6, 6), 0x0000AAu);  // the cursor cell is left alone
  std::filesystem::remove(path);

  // The mask now starts at (18, 16), so only its first two rows and columns fall inside the 20 by
  // 18 frame.
  s.pointer.x = 19;  // clipped at the frame's edge
  s.pointer.y = 17;
  EXPECT_TRUE(test::WritePng(s, path));
  std::filesystem::remove(path);
  Screen empty;  // no frame: nothing to picture
  EXPECT_FALSE(test::WritePng(empty, path));
  // The frame is valid here, so the failure comes from opening a file in a directory that does not
  // exist.
  EXPECT_FALSE(test::WritePng(s, "/nonexistent/dir/x.png"));
}

}  // namespace
}  // namespace host
