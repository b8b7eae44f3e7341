#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QRectF>

#include "ui/framework/display_list.h"

// The display commands that carry Qt glyph runs and images.
namespace vantrell::ui {

struct GlyphsCmd {
  Point origin;  // added to the run's own glyph positions
  QGlyphRun run;
  Hsla color;
};

struct ImageCmd {
  Bounds bounds;
  QImage image;
  QRectF source;  // part of the image drawn into `bounds`
  Corners radii;
};

// A coverage mask (alpha channel used) filled with `color`.
struct MaskCmd {
  Bounds bounds;
  QImage mask;
  Hsla color;
};

}  // namespace vantrell::ui
