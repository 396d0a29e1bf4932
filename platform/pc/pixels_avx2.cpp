// The PC's frame in AVX2's registers: text four cells of a scan line at a
// time, graphics two runs of sixteen bytes at a time with the colours looked
// up in a register. Built with AVX2 enabled and called only where the
// processor has it: nothing here may be shared with the rest of the program
// but its two entries.
#include <immintrin.h>

#include "platform/pc/pixels.h"

namespace pc::pixels {
namespace {

constexpr int kTextWidth = 640, kGraphicsWidth = 320;

__m128i Load16(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
__m256i Lanes(__m128i low, __m128i high) { return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1); }
void Store32(uint8_t* at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }

// Sixteen cells are 80 bytes, five records of five: for each field of a
// record (character, foreground, background, graphics, blink) and each of
// the five 16-byte parts, which cell's field each byte takes (-128: none).
struct Picks {
  int8_t of[5][5][16];  // field, part, byte
  constexpr Picks() : of{} {
    for (int field = 0; field < 5; ++field)
      for (int part = 0; part < 5; ++part)
        for (int b = 0; b < 16; ++b) {
          const int at = 16 * part + b;
          of[field][part][b] = static_cast<int8_t>(at % 5 == field ? at / 5 : -128);
        }
  }
};
constexpr Picks kPicks;

}  // namespace

void DrawCellsAvx2(const uint8_t* text, uint8_t* cells) {
  const __m128i low = _mm_set1_epi16(0xFF), fifteen = _mm_set1_epi8(15), one = _mm_set1_epi8(1);
  __m128i picks[5][5];
  for (int field = 0; field < 5; ++field)
    for (int part = 0; part < 5; ++part) picks[field][part] = Load16(kPicks.of[field][part]);
  for (int i = 0; i < 2000; i += 16, text += 32, cells += 80) {
    const __m128i pairs[2] = {Load16(text), Load16(text + 16)};
    const __m128i ch = _mm_packus_epi16(_mm_and_si128(pairs[0], low), _mm_and_si128(pairs[1], low));
    const __m128i attr = _mm_packus_epi16(_mm_srli_epi16(pairs[0], 8), _mm_srli_epi16(pairs[1], 8));
    // The shifts are of 16-bit lanes: the bits they bring in are masked off.
    const __m128i fields[5] = {ch, _mm_and_si128(attr, fifteen), _mm_and_si128(_mm_srli_epi16(attr, 4), fifteen),
                               _mm_setzero_si128(), _mm_and_si128(_mm_srli_epi16(attr, 7), one)};
    auto pick = [&](int field, int part) { return _mm_shuffle_epi8(fields[field], picks[field][part]); };
    for (int part = 0; part < 5; ++part) {
      // Graphics, field 3, is always zero.
      const __m128i bytes = _mm_or_si128(_mm_or_si128(pick(0, part), pick(1, part)), _mm_or_si128(pick(2, part), pick(4, part)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 16 * part), bytes);
    }
  }
}

void DrawTextRowAvx2(const uint64_t (*glyphLines)[8], const uint8_t* text, uint8_t* top) {
  const __m128i seven = _mm_set1_epi8(7), fifteen = _mm_set1_epi8(15);
  for (int col = 0; col < 80; col += 16, text += 32, top += 128) {
    const __m128i attr = _mm_packus_epi16(_mm_srli_epi16(Load16(text), 8), _mm_srli_epi16(Load16(text + 16), 8));
    // The shift is of 16-bit lanes: the bits it brings in are masked off.
    const __m128i bg = _mm_and_si128(_mm_srli_epi16(attr, 4), seven);
    const __m128i flip = _mm_xor_si128(bg, _mm_and_si128(attr, fifteen));
    // Each cell's colours in all eight of its pixels, two cells a lane.
    __m128i bgs[8], flips[8];
    for (int h = 0; h < 2; ++h) {
      const __m128i bg2 = h ? _mm_unpackhi_epi8(bg, bg) : _mm_unpacklo_epi8(bg, bg);
      const __m128i flip2 = h ? _mm_unpackhi_epi8(flip, flip) : _mm_unpacklo_epi8(flip, flip);
      const __m128i bg4[2] = {_mm_unpacklo_epi16(bg2, bg2), _mm_unpackhi_epi16(bg2, bg2)};
      const __m128i flip4[2] = {_mm_unpacklo_epi16(flip2, flip2), _mm_unpackhi_epi16(flip2, flip2)};
      for (int q = 0; q < 2; ++q) {
        bgs[4 * h + 2 * q] = _mm_unpacklo_epi32(bg4[q], bg4[q]);
        bgs[4 * h + 2 * q + 1] = _mm_unpackhi_epi32(bg4[q], bg4[q]);
        flips[4 * h + 2 * q] = _mm_unpacklo_epi32(flip4[q], flip4[q]);
        flips[4 * h + 2 * q + 1] = _mm_unpackhi_epi32(flip4[q], flip4[q]);
      }
    }
    // Cells a, b in the low lane and c, d in the high: two glyph lines of a
    // and c against the same of b and d give a line of all four.
    for (int quad = 0; quad < 4; ++quad) {
      const __m256i bgs4 = Lanes(bgs[2 * quad], bgs[2 * quad + 1]);
      const __m256i flips4 = Lanes(flips[2 * quad], flips[2 * quad + 1]);
      const uint8_t* cells = text + 8 * quad;
      const uint64_t *a = glyphLines[cells[0]], *b = glyphLines[cells[2]];
      const uint64_t *c = glyphLines[cells[4]], *d = glyphLines[cells[6]];
      uint8_t* px = top + 32 * quad;
      for (int line = 0; line < 8; line += 2) {
        const __m256i ac = Lanes(Load16(a + line), Load16(c + line)), bd = Lanes(Load16(b + line), Load16(d + line));
        Store32(px + line * kTextWidth, _mm256_xor_si256(bgs4, _mm256_and_si256(flips4, _mm256_unpacklo_epi64(ac, bd))));
        Store32(px + (line + 1) * kTextWidth,
                _mm256_xor_si256(bgs4, _mm256_and_si256(flips4, _mm256_unpackhi_epi64(ac, bd))));
      }
    }
  }
}

void DrawGraphicsAvx2(const uint8_t (&colours)[4], const uint8_t* cga, uint8_t* px) {
  const __m256i table = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(static_cast<char>(colours[0]), static_cast<char>(colours[1]), static_cast<char>(colours[2]),
                    static_cast<char>(colours[3]), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  const __m256i three = _mm256_set1_epi8(3);
  // The frame is 1000 runs of sixteen bytes, five a line, each the 64 pixels
  // after the run before it; even lines in the first 8 KiB, odd in the second.
  auto run = [cga](int r) {
    const int y = r / 5;
    return cga + (y & 1) * 0x2000 + (y >> 1) * 80 + r % 5 * 16;
  };
  for (int r = 0; r < 1000; r += 2, px += 128) {
    const __m256i bits = Lanes(Load16(run(r)), Load16(run(r + 1)));
    // The first, second, third and fourth pixel of each byte (the shifts
    // are of 16-bit lanes; what crosses between bytes is masked off).
    const __m256i p0 = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(bits, 6), three));
    const __m256i p1 = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(bits, 4), three));
    const __m256i p2 = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(bits, 2), three));
    const __m256i p3 = _mm256_shuffle_epi8(table, _mm256_and_si256(bits, three));
    const __m256i front01 = _mm256_unpacklo_epi8(p0, p1), front23 = _mm256_unpacklo_epi8(p2, p3);
    const __m256i back01 = _mm256_unpackhi_epi8(p0, p1), back23 = _mm256_unpackhi_epi8(p2, p3);
    // Pixels 0-15, 16-31, 32-47 and 48-63 of both runs.
    const __m256i q0 = _mm256_unpacklo_epi16(front01, front23), q1 = _mm256_unpackhi_epi16(front01, front23);
    const __m256i q2 = _mm256_unpacklo_epi16(back01, back23), q3 = _mm256_unpackhi_epi16(back01, back23);
    Store32(px, _mm256_permute2x128_si256(q0, q1, 0x20));
    Store32(px + 32, _mm256_permute2x128_si256(q2, q3, 0x20));
    Store32(px + 64, _mm256_permute2x128_si256(q0, q1, 0x31));
    Store32(px + 96, _mm256_permute2x128_si256(q2, q3, 0x31));
  }
  static_assert(kGraphicsWidth * 200 == 1000 * 64);
}

}  // namespace pc::pixels
