// The picture of a screen as the window and the web page show it: the
// machine frame in RGB with what the monitor adds over it (text cursor,
// blinking, mouse pointer), where it goes in an output so that it keeps its
// shape, and its scaling: sharp (whole-number pixels, then a smooth step to
// the shape), whole numbers only, or nearest pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/options.h"
#include "host/presenter.h"

namespace host::picture {

// The monitor's blink phase, from the presenter's clock.
using presenter::Phase;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The frame as the monitor shows it, 0xAARRGGBB, width x height.
void Compose(const Screen& screen, Phase phase, std::vector<uint32_t>& out);
// Composes again, in `out` (a frame Compose made of the same screen), only
// the cells that the phases touch, and the pointer's cells over them; the
// boxes of machine pixels that were redone, a row's neighbours joined.
std::vector<Rect> ComposePhase(const Screen& screen, Phase phase, std::vector<uint32_t>& out);

// Where the picture goes in an output of outW x outH, centred. Sharp: the
// largest picture of the frame's aspect. Nearest: the same, but a
// whole-number scale of its width (or height) where one fills most of it.
// Integer: whole-number scales across and down, as near the aspect as they
// come. With a border a band of the border colour stays round the picture,
// as the CGA's overscan; beyond it the bars are black.
Rect Fit(int frameW, int frameH, double aspect, bool border, int outW, int outH, Scaling scaling);
// The window for a picture `scale` times the frame's width across.
void SizeFor(int frameW, double aspect, bool border, double scale, int& w, int& h);
// The border band on each side of a picture `h` high.
int Band(bool border, int h);
// The machine pixel under output pixel px, py (the nearest one on the frame).
void ToMachine(const Rect& picture, int frameW, int frameH, int px, int py, int& x, int& y);

// The maps from output pixels to machine pixels for one picture: for each
// output column and row the two machine pixels it takes and the weight of
// the second, in 1/256 (0 for nearest and integer scaling).
struct Scaler {
  struct Tap {
    int a = 0, b = 0;
    int w = 0;
  };
  Scaling scaling = Scaling::Sharp;
  int frameW = 0, frameH = 0;
  Rect picture;
  std::vector<Tap> xs, ys;
  std::vector<uint32_t> rowA, rowB;  // machine rows scaled across
  int rowOfA = -1, rowOfB = -1;
};
// Makes the maps unless they are those of this picture already.
void Prepare(Scaler& s, Scaling scaling, int frameW, int frameH, const Rect& picture);
// Scales `region` of the frame (machine pixels) to its place on a 32-bit
// output: every output pixel that any of its pixels reaches, so that a region
// drawn again meets its surroundings exactly. Returns the output rectangle.
Rect Scale(Scaler& s, const uint32_t* frame, const Rect& region, uint32_t* out, int outPitch);
// The box round the pixels in which two composed frames of w x h differ;
// empty when they are the same.
Rect Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h);

// The picture as the window shows it, for a screenshot: the composed frame
// scaled to the size of `picture` (w x h out), without band and bars.
void SeenPicture(const std::vector<uint32_t>& frame, int frameW, int frameH, Scaling scaling, const Rect& picture,
                 std::vector<uint32_t>& out, int& w, int& h);

// A line of text on a dark band across the foot of the picture, in the 8 x 8
// font at a whole-number size the picture can hold; the output rectangle.
Rect DrawBanner(const std::string& text, const Rect& picture, uint32_t* out, int outPitch);

}  // namespace host::picture
