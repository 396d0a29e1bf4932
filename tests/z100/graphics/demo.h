// A Z-100 program that shows the graphics library at work: a page of every
// kind of line, fill, shape and font, console text on the status line beside
// it, and a mark wherever the mouse is clicked until Esc or Q is pressed.
#pragma once

namespace graphics_demo {

// The program, run on the Z-100 by z100::Boot.
void Program();

}  // namespace graphics_demo
