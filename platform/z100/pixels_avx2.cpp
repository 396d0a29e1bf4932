// The planes to pixels two runs at a time in AVX2's registers: runs 0 and 1,
// then 2 and 3 of a scan line, then run 4 of two lines together. Built with AVX2 enabled and called only
// where the processor has it: nothing here may be shared with the rest of
// the program but the one entry.
#include <immintrin.h>

#include "platform/z100/pixels.h"

namespace z100::pixels {
namespace {

struct Lanes256 {
  using V = __m256i;
  static V Bytes(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  template <int n>
  static V Right(V v) { return _mm256_srli_epi16(v, n); }
  template <int n>
  static V Left(V v) { return _mm256_slli_epi16(v, n); }
  static V Lo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static V Hi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static V Lo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V Hi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V Lo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V Hi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
};

__m256i Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
__m256i LoadPair(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The low lane's 128 pixels to `low`, the high lane's to `high`: each pair of
// registers is 32 pixels of each lane.
[[gnu::always_inline]] inline void Store(const __m256i (&in)[3], uint8_t* low, uint8_t* high) {
  __m256i out[8];
  DrawLanes<Lanes256>(in, out);
  for (int k = 0; k < 8; k += 2) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(low + 16 * k), _mm256_permute2x128_si256(out[k], out[k + 1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(high + 16 * k), _mm256_permute2x128_si256(out[k], out[k + 1], 0x31));
  }
}

}  // namespace

void DrawFrameAvx2(const uint8_t* const (&planes)[3], uint8_t* frame) {
  constexpr int kLinePixels = 640;
  for (int y = 0; y < kHeight; y += 2) {
    const int line = RunStart(y * kRunsPerLine);
    // Runs 0 and 1, then 2 and 3 of line y, and of line y + 1.
    const int last = y + 1 < kHeight ? y + 1 : y;  // the last line has no partner: it is drawn twice
    for (int x = 0; x < 64; x += 32) {
      Store({Load(planes[0] + line + x), Load(planes[1] + line + x), Load(planes[2] + line + x)},
            frame + y * kLinePixels + 8 * x, frame + y * kLinePixels + 8 * x + 128);
    }
    const int next = RunStart(last * kRunsPerLine);
    if (last != y) {
      for (int x = 0; x < 64; x += 32) {
        Store({Load(planes[0] + next + x), Load(planes[1] + next + x), Load(planes[2] + next + x)},
              frame + last * kLinePixels + 8 * x, frame + last * kLinePixels + 8 * x + 128);
      }
    }
    // Run 4 of both lines together.
    Store({LoadPair(planes[0] + line + 64, planes[0] + next + 64), LoadPair(planes[1] + line + 64, planes[1] + next + 64),
           LoadPair(planes[2] + line + 64, planes[2] + next + 64)},
          frame + y * kLinePixels + 512, frame + last * kLinePixels + 512);
  }
}

}  // namespace z100::pixels
