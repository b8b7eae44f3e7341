#pragma once

#include "ui/framework/color.h"

namespace vantrell::ui {

// The six colours of a text input (the search input and the multi-line
// input share the record and its defaults). `border` is set by owners and
// drawn by them, not by the input.
struct InputPalette {
  Hsla background = hsla(0.606061f, 0.146667f, 0.147059f, 1);     // #20242B
  Hsla text = hsla(0.611111f, 0.130435f, 0.909804f, 1);           // #E5E7EB
  Hsla placeholder = hsla(0.603175f, 0.104478f, 0.605882f, 1);    // #9098A5
  Hsla border = hsla(0.604167f, 0.103896f, 0.301961f, 1);         // #454B55
  Hsla selection = hsla(0.590414f, 0.668122f, 0.550980f, 0.439216f);  // #4086D9 at 112/255
  Hsla caret = hsla(0.599034f, 1.0f, 0.729412f, 1);               // #75ADFF
};

}  // namespace vantrell::ui
