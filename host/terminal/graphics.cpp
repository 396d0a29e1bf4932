// Pictures for the terminal. The frame is scaled by the nearest machine
// pixel, so a picture keeps the machine's 16 colours and a sixel image needs
// no more registers than that; only boxes of changed cells are sent again.
#include "host/terminal/graphics.h"

#include <zlib.h>

#include <algorithm>

namespace host::terminal {
namespace {

// Kitty takes a payload in chunks of at most this many base64 bytes.
constexpr size_t kKittyChunk = 4096;

// Each channel is made signed before the subtraction, so a darker `a` gives a negative difference
// instead of wrapping. The sum stays squared, since callers only compare distances; its largest
// value is 3 * 255 * 255 = 195075. The top byte of either colour is ignored.
int64_t Distance(uint32_t a, uint32_t b) {
  const int64_t dr = static_cast<int>((a >> 16) & 0xff) - static_cast<int>((b >> 16) & 0xff);
  const int64_t dg = static_cast<int>((a >> 8) & 0xff) - static_cast<int>((b >> 8) & 0xff);
  const int64_t db = static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff);
  return dr * dr + dg * dg + db * db;
}

// The comparison is strict, so when palette entries tie or repeat, the lowest index wins.
uint8_t NearestIndex(const std::array<uint32_t, 16>& palette, uint32_t rgb) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < 16; ++i) {
    if (Distance(palette[i], rgb) < Distance(palette[best], rgb)) best = i;
  }
  return best;
}

// The pointer as the monitor shows it, over the frame: its screen mask
// darkens, its cursor mask inverts (to the nearest of the machine's colours).
void DrawPointer(const Screen& s, std::vector<uint8_t>& frame) {
  const Pointer& p = s.pointer;
  if (!p.visible) return;
  // Index 0 need not be black in the machine's palette, so the entry closest to black is looked
  // up.
  const uint8_t black = NearestIndex(s.palette, 0);
  for (int r = 0; r < 16; ++r) {
    const int y = p.y - p.hotY + r;
    // The hot spot may lie at the screen's edge with part of the 16 x 16 shape outside; those rows
    // and columns are skipped, which also keeps the index into `frame` in range.
    if (y < 0 || y >= s.height) continue;
    for (int c = 0; c < 16; ++c) {
      const int x = p.x - p.hotX + c;
      if (x < 0 || x >= s.width) continue;
      // The top bit of a mask row is the leftmost column: 0x8000 for c = 0, 0x0001 for c = 15.
      const auto bit = static_cast<uint16_t>(0x8000 >> c);
      uint8_t& v = frame[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
      uint32_t rgb = s.palette[v & 15];
      // `rgb` becomes true black along with the pixel, so a cursor bit on the next line inverts it
      // to the colour nearest white, even when the palette's darkest entry is not quite black. A
      // set screen bit with a clear cursor bit leaves the pixel alone.
      if (!(p.screenMask[r] & bit)) rgb = 0, v = black;
      if (p.cursorMask[r] & bit) v = NearestIndex(s.palette, rgb ^ 0xffffff);
    }
  }
}

// Adding 127 rounds to the nearest percent: 17 gives 1827 / 255 = 7, and 255 gives 25627 / 255 =
// 100.
uint32_t Percent(uint32_t level) { return (level * 100 + 127) / 255; }

// One sixel character `c` `count` times, a run of four or more as a count.
void AppendRun(std::string& out, char c, int count) {
  // A run of three costs three bytes either way ("!3c" or "ccc"), so the count only saves from
  // four on.
  if (count >= 4) {
    out += '!' + std::to_string(count) + c;
  } else {
    out.append(static_cast<size_t>(count), c);
  }
}

}  // namespace

void ComposePicture(const Screen& s, int width, int height, Picture& out) {
  out.width = width, out.height = height;
  out.palette = s.palette;
  // Filled before the check below, so a screen without a usable frame still leaves a picture of
  // the full size, all index 0, that the other functions can read.
  out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  if (s.width <= 0 || s.height <= 0 || s.pixels.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) {
    return;
  }
  // The pointer is drawn into a copy, because the screen is const and its pixels must stay as the
  // machine left them.
  std::vector<uint8_t> frame(s.pixels.begin(), s.pixels.begin() + static_cast<ptrdiff_t>(s.width) * s.height);
  DrawPointer(s, frame);
  // The source column for each output column, worked out once because it is the same in every row.
  // The middle of pixel x is (2x + 1) / (2 * width) of the way across: from 640 to 800, x = 799
  // gives 1599 * 640 / 1600 = 639, so the last column is never passed.
  std::vector<int> from(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    from[static_cast<size_t>(x)] = static_cast<int>((2 * int64_t{x} + 1) * s.width / (2 * int64_t{width}));
  for (int y = 0; y < height; ++y) {
    const auto sy = static_cast<size_t>((2 * int64_t{y} + 1) * s.height / (2 * int64_t{height}));
    const uint8_t* src = frame.data() + sy * static_cast<size_t>(s.width);
    uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // The mask keeps each index inside the 16-entry palette.
    for (int x = 0; x < width; ++x) dst[x] = src[from[static_cast<size_t>(x)]] & 15;
  }
}

// Goes down the rows with one box open at a time: a row's span either widens and lengthens that
// box, or closes it and opens another. Pixels beyond the last whole cell, right or below, are not
// compared.
std::vector<Box> ChangedBoxes(const Picture& now, const Picture* before, int cellW, int cellH, int maxCols,
                              int maxRows) {
  std::vector<Box> boxes;
  if (cellW <= 0 || cellH <= 0) return boxes;
  const int cols = now.width / cellW, rows = now.height / cellH;
  // When `all` is set, the pixel loop below never runs, so a null or differently sized `before` is
  // not read.
  const bool all = !before || before->width != now.width || before->height != now.height ||
                   before->pixels.size() != now.pixels.size();
  Box open;  // the box that the next row may join; empty when none
  auto close = [&] {
    if (open.rows == 0) return;
    // Cut to the limits, cells whole.
    const int stepCols = maxCols > 0 ? maxCols : open.cols, stepRows = maxRows > 0 ? maxRows : open.rows;
    // Without a limit the step is the box's own size and each loop runs once. With maxCols 4, a
    // box 8 columns wide becomes pieces at columns 0 and 4.
    for (int r = 0; r < open.rows; r += stepRows) {
      for (int c = 0; c < open.cols; c += stepCols) {
        boxes.push_back(
            {open.col + c, open.row + r, std::min(stepCols, open.cols - c), std::min(stepRows, open.rows - r)});
      }
    }
    open = Box{};
  };
  for (int row = 0; row < rows; ++row) {
    // The span runs from the first changed cell to the last; unchanged cells between them are sent
    // too.
    int first = -1, last = -1;
    for (int col = 0; col < cols; ++col) {
      bool changed = all;
      // Compares the cell one pixel row at a time and stops at the first difference.
      for (int y = row * cellH; !changed && y < (row + 1) * cellH; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(now.width) + static_cast<size_t>(col * cellW);
        changed = !std::equal(now.pixels.begin() + static_cast<ptrdiff_t>(at),
                              now.pixels.begin() + static_cast<ptrdiff_t>(at + static_cast<size_t>(cellW)),
                              before->pixels.begin() + static_cast<ptrdiff_t>(at));
      }
      if (!changed) continue;
      if (first < 0) first = col;
      last = col;
    }
    // An unchanged row must close the box: joining only adds one to `open.rows`, which is right
    // only if the box ends on the row just above.
    if (first < 0) {
      close();
      continue;
    }
    // The spans must share a column; lying side by side is not enough. A box over column 1 and a
    // span over columns 1 to 3 give a box of columns 1 to 3, for the earlier rows as well.
    if (open.rows > 0 && first <= open.col + open.cols - 1 && last >= open.col) {
      const int left = std::min(open.col, first), right = std::max(open.col + open.cols - 1, last);
      open.col = left, open.cols = right - left + 1, ++open.rows;
    } else {
      close();
      open = {first, row, last - first + 1, 1};
    }
  }
  // A box that reaches the last row has no later row to close it.
  close();
  return boxes;
}

// The box must lie inside the picture, as nothing here checks it. Registers are defined once for
// the whole image, then each band of six rows is drawn once per colour present in it.
void AppendSixel(std::string& out, const Picture& p, const Box& box, int cellW, int cellH) {
  const int x0 = box.col * cellW, y0 = box.row * cellH;
  const int w = box.cols * cellW, h = box.rows * cellH;
  // P2 = 1: pixels no sixel sets keep what they had; the raster attributes
  // give square pixels and the size.
  out += "\x1bP0;1q\"1;1;" + std::to_string(w) + ';' + std::to_string(h);
  bool used[16] = {};
  for (int y = y0; y < y0 + h; ++y) {
    const uint8_t* row = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
    for (int x = x0; x < x0 + w; ++x) used[row[x] & 15] = true;
  }
  for (int c = 0; c < 16; ++c) {
    if (!used[c]) continue;
    const uint32_t rgb = p.palette[c];
    out += '#' + std::to_string(c) + ";2;" + std::to_string(Percent((rgb >> 16) & 0xff)) + ';' +
           std::to_string(Percent((rgb >> 8) & 0xff)) + ';' + std::to_string(Percent(rgb & 0xff));
  }
  std::vector<uint8_t> bits(static_cast<size_t>(w));
  // 26 rows make bands at 0, 6, 12, 18 and 24, the last with only two rows; its missing rows stay
  // zero bits.
  for (int band = y0; band < y0 + h; band += 6) {
    const int rows = std::min(6, y0 + h - band);
    bool present[16] = {};
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = p.pixels.data() + static_cast<size_t>(band + r) * static_cast<size_t>(p.width);
      for (int x = x0; x < x0 + w; ++x) present[row[x] & 15] = true;
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!present[c]) continue;
      // The buffer is shared by all colours, so the last one's bits must go first.
      std::fill(bits.begin(), bits.end(), 0);
      for (int r = 0; r < rows; ++r) {
        const uint8_t* row = p.pixels.data() + static_cast<size_t>(band + r) * static_cast<size_t>(p.width);
        for (int x = 0; x < w; ++x) {
          // Bit 0 is the top row of the band.
          if ((row[x0 + x] & 15) == c) bits[static_cast<size_t>(x)] |= static_cast<uint8_t>(1 << r);
        }
      }
      int end = w;  // nothing after the colour's last pixel
      while (end > 0 && bits[static_cast<size_t>(end - 1)] == 0) --end;
      // Goes back to the left edge of the same band, so the next colour fills the gaps this one
      // left.
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<size_t>(x + run)] == bits[static_cast<size_t>(x)]) ++run;
        // The six bits become a printable character from '?' (63, none set) to '~' (126, all set).
        AppendRun(out, static_cast<char>(63 + bits[static_cast<size_t>(x)]), run);
        x += run;
      }
    }
    // No new line after the last band, which would move on below the image.
    if (band + 6 < y0 + h) out += '-';
  }
  out += "\x1b\\";
}

void AppendBase64(std::string& out, const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
    out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63], out += kDigits[(v >> 6) & 63], out += kDigits[v & 63];
  }
  if (i < size) {
    // One or two bytes are left, padded with zero bits. "ab" is 0x616200, whose digits 24, 22 and
    // 8 give "YWI", then one '='; a single byte gives two digits and "==".
    const uint32_t v = uint32_t{data[i]} << 16 | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0);
    out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63];
    out += i + 1 < size ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

void AppendKitty(std::string& out, const Picture& p, const Box& box, int cellW, int cellH, uint32_t id) {
  const int x0 = box.col * cellW, y0 = box.row * cellH;
  const int w = box.cols * cellW, h = box.rows * cellH;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int y = y0; y < y0 + h; ++y) {
    const uint8_t* row = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t v = p.palette[row[x] & 15];
      rgb.push_back(static_cast<uint8_t>(v >> 16)), rgb.push_back(static_cast<uint8_t>(v >> 8));
      rgb.push_back(static_cast<uint8_t>(v));
    }
  }
  // `compressBound` gives the worst case for the buffer; `compress2` then sets `packedSize` to the
  // bytes really written, and only those are encoded.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> packed(packedSize);
  const bool zipped = compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 6) == Z_OK;
  std::string payload;
  if (zipped) {
    AppendBase64(payload, packed.data(), packedSize);
  } else {
    // If zlib fails, the raw RGB goes out and `o=z` is left off the keys; the two must agree or
    // the terminal would misread the data.
    AppendBase64(payload, rgb.data(), rgb.size());
  }
  std::string keys = "a=T,f=24,s=" + std::to_string(w) + ",v=" + std::to_string(h) + ",c=" + std::to_string(box.cols) +
                     ",r=" + std::to_string(box.rows) + ",i=" + std::to_string(id) + ",C=1,q=2" +
                     (zipped ? ",o=z" : "");
  // The test for 0 sends one command even when the payload is empty. The chunk size is a multiple
  // of four, so no group of base64 digits is split between chunks.
  for (size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool more = at + kKittyChunk < payload.size();
    out += "\x1b_G";
    // Only the first chunk describes the image; later ones carry just `q` and `m`. m=1 says more
    // follows and m=0 ends the image, so a payload of exactly 4096 bytes is a single chunk with
    // m=0.
    out += at == 0 ? keys + ',' : std::string("q=2,");
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, kKittyChunk);
    out += "\x1b\\";
    if (payload.empty()) break;
  }
}

void AppendKittyDelete(std::string& out, uint32_t id) {
  out += id == 0 ? std::string("\x1b_Ga=d,d=A,q=2\x1b\\") : "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

}  // namespace host::terminal
