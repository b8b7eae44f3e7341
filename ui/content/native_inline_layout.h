#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/content/native_inline_flow.h"

// Lays an inline flow out in lines for a width: atoms are sized, text is
// gathered into paragraphs, split at Unicode word boundaries with
// punctuation and no-break spaces kept attached, fitted into lines (words
// wider than a line break at grapheme boundaries), trailing spaces trimmed.
// Widths "fit" within 0.001 px.
namespace vantrell::ui {

class TextSystem;
struct TextStyle;

// Widths of text shaped as one line at a size.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float line_width(std::string_view text, float font_size) const = 0;
};

// Measures with the window's text system in the given font.
class FrameworkTextMeasure final : public TextMeasure {
 public:
  FrameworkTextMeasure(TextSystem& text_system, const TextStyle& font);
  ~FrameworkTextMeasure() override;
  float line_width(std::string_view text, float font_size) const override;

 private:
  TextSystem& text_system_;
  std::unique_ptr<TextStyle> font_;
};

float measure_text_line(std::string_view text, float font_size, const TextMeasure& measure);
struct BlockSize {
  float width = 0;
  float height = 0;
};
// Pieces at LF, CR, U+2028 and U+2029 (each ends a piece).
BlockSize measure_text_block(std::string_view text, float font_size, float line_height, const TextMeasure& measure);

struct InlineFragment {
  enum class Kind : std::uint8_t { Text, Box };
  Kind kind = Kind::Text;
  std::string text;        // text fragments
  std::size_t item = 0;    // index in the flow
  std::size_t start = 0;   // byte offsets in the item's text
  std::size_t end = 0;
  float x = 0;  // from the line's left
  float y = 0;  // from the layout's top
  float width = 0;
  float height = 0;
};

struct InlineLine {
  std::vector<InlineFragment> fragments;
  float top = 0;
  float width = 0;
  float height = 0;
};

struct InlineLayout {
  std::vector<InlineLine> lines;
  float width = 0;
  float height = 0;
};

InlineLayout layout_inline_flow(const std::vector<InlineItem>& items, float width, const ContentTextMetrics& metrics,
                                bool preserve_whitespace, const TextMeasure& measure);

// Box sizes of the atoms at a layout width.
BlockSize inline_atom_size(const InlineAtomItem& atom, float width, const ContentTextMetrics& metrics,
                           const TextMeasure& measure);

// Word segments of Unicode Annex 29, as the ends of each segment.
std::vector<std::size_t> word_boundaries(std::string_view text);

}  // namespace vantrell::ui
