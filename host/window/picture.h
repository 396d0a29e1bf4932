// The window's picture: the machine frame in RGB with what the monitor adds
// over it (text cursor, blinking, mouse pointer), and where it goes in the
// window so that it keeps its shape and stays sharp.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace host::window {

// The CGA's blink clock: the cursor toggles every 8 frames of 60 Hz,
// blinking characters every 16.
struct Phase {
  bool cursorOn = true;
  bool blinkOn = true;
  bool operator==(const Phase&) const = default;
};
Phase PhaseAt(int64_t micros);
// When the next phase that matters changes (micros), -1 when none matters.
int64_t NextPhaseChange(int64_t micros, bool cursor, bool blink);

// Whether the picture of `screen` changes with the phases.
bool CursorShown(const Screen& screen);
bool BlinkShown(const Screen& screen);

// The frame as the monitor shows it, 0xAARRGGBB, width x height.
void Compose(const Screen& screen, Phase phase, std::vector<uint32_t>& out);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest picture of the frame with the frame's aspect that fits an
// output of outW x outH, by a whole-number scale of its width or its height
// where one fits, centred. With a border a band of the border colour stays
// round the picture, as the CGA's overscan.
Rect Fit(int frameW, int frameH, double aspect, bool border, int outW, int outH);
// The window size for a whole-number scale of the frame's width.
void SizeFor(int frameW, double aspect, bool border, int scale, int& w, int& h);
// The machine pixel under output pixel px, py (the nearest one on the frame).
void ToMachine(const Rect& picture, int frameW, int frameH, int px, int py, int& x, int& y);

// Scales `region` of the frame (machine pixels) to its place in `picture` on
// a 32-bit output, each output pixel taking the machine pixel ToMachine
// gives, so that a region drawn again meets its surroundings exactly. Returns
// the output rectangle it covered.
Rect Scale(const uint32_t* frame, int frameW, int frameH, const Rect& picture, const Rect& region,
           uint32_t* out, int outPitch);
// The box round the pixels in which two composed frames of w x h differ;
// empty when they are the same.
Rect Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h);

}  // namespace host::window
