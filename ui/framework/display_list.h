#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "ui/framework/color.h"
#include "ui/framework/geometry.h"
#include "ui/framework/style.h"

class QPainter;

// The paint output of one frame: drawing commands in logical pixels, in
// paint order. Replayed with QPainter into a window or an image.
namespace vantrell::ui {

struct QuadCmd {
  Bounds bounds;
  std::optional<Hsla> background;
  Edges border_widths;
  Hsla border_color;
  Corners radii;
};

struct ShadowCmd {
  Bounds bounds;  // the box that casts the shadow
  Corners radii;
  BoxShadow shadow;
};

// Commands that carry Qt glyphs and pixels, defined in pixel_commands.h so
// that code which lays out and paints boxes parses no Qt.
struct GlyphsCmd;
struct ImageCmd;
struct MaskCmd;

struct PushClipCmd {
  Bounds bounds;
  Corners radii;
};
struct PopClipCmd {};
struct PushOpacityCmd {
  float opacity = 1;
};
struct PopOpacityCmd {};

using DisplayCmd =
    std::variant<QuadCmd, ShadowCmd, GlyphsCmd, ImageCmd, MaskCmd, PushClipCmd, PopClipCmd, PushOpacityCmd, PopOpacityCmd>;

// Reading the commands of a list that holds glyphs or pixels takes
// pixel_commands.h.
class DisplayList {
 public:
  DisplayList();
  ~DisplayList();
  DisplayList(DisplayList&&) noexcept;
  DisplayList& operator=(DisplayList&&) noexcept;

  void clear();
  void push(QuadCmd cmd);
  void push(ShadowCmd cmd);
  void push(GlyphsCmd cmd);
  void push(ImageCmd cmd);
  void push(MaskCmd cmd);
  void push(PushClipCmd cmd);
  void push(PopClipCmd cmd);
  void push(PushOpacityCmd cmd);
  void push(PopOpacityCmd cmd);
  const std::vector<DisplayCmd>& commands() const { return commands_; }
  std::size_t size() const;

 private:
  std::vector<DisplayCmd> commands_;
};

// Radii no larger than half the shorter side (a radius of 9999 rounds the
// box into a pill or a circle).
Corners clamp_radii(Corners radii, Size size);

// Replays display lists. Keeps the blurred shadows and tinted masks of the
// last two frames so a still frame redraws without rebuilding them.
class DisplayListPainter {
 public:
  DisplayListPainter();
  ~DisplayListPainter();
  DisplayListPainter(const DisplayListPainter&) = delete;
  DisplayListPainter& operator=(const DisplayListPainter&) = delete;

  // `painter` draws in device pixels; `scale` maps logical pixels to them.
  void paint(const DisplayList& list, QPainter& painter, float scale);
  void finish_frame();

 private:
  struct Caches;
  std::unique_ptr<Caches> caches_;
};

}  // namespace vantrell::ui
