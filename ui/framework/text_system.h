#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/geometry.h"
#include "ui/framework/style.h"

namespace vantrell::ui {

class DisplayList;

// What one styled run changes over the text's own style.
struct TextRunStyle {
  std::optional<Hsla> color;
  std::optional<FontWeight> font_weight;
  std::optional<bool> italic;
  std::optional<bool> underline;
  // Painted behind the glyphs of the run (search hits).
  std::optional<Hsla> background;
  friend bool operator==(const TextRunStyle&, const TextRunStyle&) = default;
};

// A run covering `len` bytes of UTF-8 text. Runs follow one another from the
// start of the text; bytes after the last run take the text's own style.
struct TextRun {
  std::size_t len = 0;
  TextRunStyle style;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct ShapedLine {
  std::size_t start = 0;  // UTF-8 offsets into the shaped text
  std::size_t end = 0;
  float top = 0;          // line box top
  float width = 0;        // natural width of the glyphs
};

// Text shaped and broken into lines. Offsets are UTF-8 byte offsets into
// `text()` (which ends with "…" when the text was cut to fit); queries snap
// to grapheme boundaries.
class ShapedText {
 public:
  ~ShapedText();
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  const std::string& text() const { return text_; }
  // Width of the widest line and height of the line boxes.
  Size size() const { return size_; }
  float line_height() const { return line_height_; }
  std::span<const ShapedLine> lines() const { return lines_; }
  bool truncated() const { return truncated_; }

  // Position of the caret before `index` (top of its line box).
  Point position_for_index(std::size_t index) const;
  float x_for_index(std::size_t index) const { return position_for_index(index).x; }
  // The caret offset closest to `point` (lines above/below clamp).
  std::size_t index_for_point(Point point) const;
  std::size_t index_for_x(float x) const { return index_for_point({x, 0}); }

  // Paints the lines with their top-left corner at `origin`, aligned inside
  // `box_width`; only the first `max_lines` lines when that is above 0.
  // Runs without a colour of their own take `color`.
  void paint(DisplayList& list, Point origin, float box_width, TextAlign align, int max_lines, Hsla color) const;

 private:
  friend class TextSystem;
  friend struct ShapedTextBuilder;
  struct Impl;
  ShapedText();
  std::unique_ptr<Impl> impl_;
  std::string text_;
  Size size_;
  float line_height_ = 0;
  std::vector<ShapedLine> lines_;
  bool truncated_ = false;
};

// Shapes text with Qt's layout engine (HarfBuzz shaping, font fallback for
// CJK and emoji) and keeps what one frame shaped for the next.
class TextSystem {
 public:
  TextSystem();
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  // `wrap_width`: nullopt lays the text out on one line per hard break.
  // With `ellipsis_width` set, a text wider than it on one line is cut at a
  // grapheme boundary and ends with "…" (no wrapping then).
  std::shared_ptr<const ShapedText> shape(std::string_view text, std::span<const TextRun> runs,
                                          const TextStyle& style, std::optional<float> wrap_width,
                                          std::optional<float> ellipsis_width = std::nullopt);

  // Width of the widest unbreakable run of text (the min-content width).
  float min_content_width(std::string_view text, std::span<const TextRun> runs, const TextStyle& style);
  // Width of `text` on one line.
  float line_width(std::string_view text, const TextStyle& style);

  // Ends a frame: shapes not used during the last two frames are dropped.
  void finish_frame();
  std::size_t cached_shapes() const;

  // The installed family that stands in for a family the program names
  // ("Microsoft YaHei UI" → a CJK sans-serif, "Consolas" → a monospace).
  static std::string map_font_family(std::string_view family);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace vantrell::ui
