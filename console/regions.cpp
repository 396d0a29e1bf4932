// Rows of the window moved up or down in all three planes, and rectangles
// of the screen saved into a caller's buffer and put back, anywhere.
#include "console/console.h"
#include "console/private.h"
#include "platform/z100/z100.h"

namespace console {

using namespace detail;

namespace {

constexpr int kPlanes = 3;
constexpr int kHeaderBytes = 2;  // rows, columns

// Copies the window's columns of one text row to another, every scan line
// and plane.
void CopyRow(int from, int to) {
  uint8_t line[kScreenColumns];
  const uint32_t width = state.WindowRight - state.WindowLeft + 1;
  for (int s = 0; s < kScanLines; ++s) {
    for (uint16_t segment : z100::kPlaneSegments) {
      z100::CopyFromFar(segment, CellOffset(state.WindowLeft, from, s), line, width);
      z100::CopyToFar(segment, CellOffset(state.WindowLeft, to, s), line, width);
    }
  }
}

// The bytes of a region buffer of h rows and w columns, its header included.
size_t RegionBytes(int h, int w) { return size_t{kHeaderBytes} + size_t(h) * w * kScanLines * kPlanes; }

bool OnScreen(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && x1 <= x2 && x2 <= kScreenColumns && y1 >= 1 && y1 <= y2 && y2 <= kScreenRows;
}

}  // namespace

void ScrollRows(int first, int last, int direction) {
  if (last < first) return;
  // Every row moved, and the row it moves to, lie on the screen.
  const bool up = direction >= 0;
  if (first < (up ? 1 : 0) || last > (up ? kScreenRows - 1 : kScreenRows - 2)) return;
  if (up) {
    for (int row = first; row <= last; ++row) CopyRow(row, row - 1);
  } else {
    for (int row = last; row >= first; --row) CopyRow(row, row + 1);
  }
}

void ScrollWindowUp() {
  if (state.FullScreen) return;  // the ROM scrolls the whole screen itself
  ScrollRows(state.WindowTop + 1, state.WindowBottom, 1);
  const uint8_t column = CursorColumn();
  MoveCursor(1, CursorRow());
  ClearToLineEnd();
  MoveCursor(column, CursorRow());
}

void SaveRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, void* buffer, size_t size) {
  if (!OnScreen(x1, y1, x2, y2)) return;
  const uint8_t h = static_cast<uint8_t>(y2 - y1 + 1), w = static_cast<uint8_t>(x2 - x1 + 1);
  if (!buffer || size < RegionBytes(h, w)) return;  // no room for the region: nothing is written
  uint8_t* out = static_cast<uint8_t*>(buffer);
  *out++ = h;
  *out++ = w;
  const uint8_t saved = BeginPlaneWrites();
  for (int y = y1 - 1; y < y2; ++y) {
    for (int s = 0; s < kScanLines; ++s) {
      for (uint16_t segment : z100::kPlaneSegments) {
        z100::CopyFromFar(segment, CellOffset(x1 - 1, y, s), out, w);
        out += w;
      }
    }
  }
  EndPlaneWrites(saved);
}

void RestoreRegion(uint8_t x, uint8_t y, const void* buffer, size_t size) {
  if (!buffer || size < kHeaderBytes) return;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const uint8_t h = *in++, w = *in++;
  // A region that would not fit at this place, or that the buffer does not
  // hold whole, is not put back at all.
  if (h == 0 || w == 0 || !OnScreen(x, y, x + w - 1, y + h - 1) || size < RegionBytes(h, w)) return;
  const uint8_t saved = BeginPlaneWrites();
  for (int row = y - 1; row < y - 1 + h; ++row) {
    for (int s = 0; s < kScanLines; ++s) {
      for (uint16_t segment : z100::kPlaneSegments) {
        z100::CopyToFar(segment, CellOffset(x - 1, row, s), in, w);
        in += w;
      }
    }
  }
  EndPlaneWrites(saved);
}

uint16_t RegionBufferSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // 16-bit arithmetic, as the callers' sizes are: the whole screen is 54002.
  const int64_t cells = int64_t{x2 - x1 + 1} * (y2 - y1 + 1);
  return static_cast<uint16_t>(cells * kScanLines * kPlanes + kHeaderBytes);
}

}  // namespace console
