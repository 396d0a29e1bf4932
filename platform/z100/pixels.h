// The planes as pixels in registers: sixteen bytes of each plane become their
// 128 pixels in steps that never cross a 16-byte lane, so that the same steps
// serve registers of one lane (SSE2) and of two (AVX2, built on its own with
// its instructions enabled). L gives the register type V and its steps.
#pragma once

#include <cstdint>

#include "platform/z100/z100.h"

namespace z100::pixels {

// The frame is 1125 runs of sixteen plane bytes, five a scan line, each run
// the 128 pixels after the run before it.
constexpr int kRunsPerLine = 80 / 16, kRuns = kHeight * kRunsPerLine;
constexpr int kCellLines = 9;
// Where run r starts in each plane.
constexpr int RunStart(int run) {
  const int y = run / kRunsPerLine;
  return y / kCellLines * kRowBytes + y % kCellLines * kLineBytes + run % kRunsPerLine * 16;
}

// v shifted right by n bits (left for negative n), in 16-bit lanes; the bits
// crossing between bytes are masked off by the caller.
template <class L, int n>
typename L::V Shift(typename L::V v) {
  if constexpr (n > 0) return L::template Right<n>(v);
  else if constexpr (n < 0) return L::template Left<-n>(v);
  else return v;
}

// Each lane's sixteen bytes of the three planes as its pixels: out[k] holds
// pixels 16 k to 16 k + 15 of every lane. The colours of two pixels four
// apart are worked out together in the two halves of a byte, from planes 0
// and 1 paired up beforehand (even bits with the bit above them, odd bits
// with the bit below).
template <class L>
[[gnu::always_inline]] inline void DrawLanes(const typename L::V (&planes)[3], typename L::V (&out)[8]) {
  using V = typename L::V;
  const V evens = L::Or(L::And(planes[0], L::Bytes(0x55)), L::template Left<1>(L::And(planes[1], L::Bytes(0x55))));
  const V odds = L::Or(L::template Right<1>(L::And(planes[0], L::Bytes(0xAA))), L::And(planes[1], L::Bytes(0xAA)));
  const V low2 = L::Bytes(0x33), bit2 = L::Bytes(0x44);
  // bits[i]: the colours of the pixels with bit i (low half) and bit i + 4.
  const V bits[4] = {
      L::Or(L::And(evens, low2), L::And(Shift<L, -2>(planes[2]), bit2)),
      L::Or(L::And(odds, low2), L::And(Shift<L, -1>(planes[2]), bit2)),
      L::Or(L::And(Shift<L, 2>(evens), low2), L::And(planes[2], bit2)),
      L::Or(L::And(Shift<L, 2>(odds), low2), L::And(Shift<L, 1>(planes[2]), bit2)),
  };
  // Interleaved so that each plane byte's four colour bytes lie together,
  // bits[3] first; then its high halves (pixels 0-3) go before its low
  // halves (pixels 4-7).
  const V pairs32[2] = {L::Lo8(bits[3], bits[2]), L::Hi8(bits[3], bits[2])};
  const V pairs10[2] = {L::Lo8(bits[1], bits[0]), L::Hi8(bits[1], bits[0])};
  const V nibble = L::Bytes(0x0F);
  int k = 0;
  for (int h = 0; h < 2; ++h) {
    const V fours[2] = {L::Lo16(pairs32[h], pairs10[h]), L::Hi16(pairs32[h], pairs10[h])};
    for (const V& four : fours) {
      const V left = L::And(L::template Right<4>(four), nibble), right = L::And(four, nibble);
      out[k++] = L::Lo32(left, right);
      out[k++] = L::Hi32(left, right);
    }
  }
}

// The whole frame from the planes with AVX2 (pixels_avx2.cpp; only where the
// processor has it).
void DrawFrameAvx2(const uint8_t* const (&planes)[3], uint8_t* frame);

}  // namespace z100::pixels
