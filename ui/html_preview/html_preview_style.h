#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/content/native_content_colors.h"
#include "ui/html_preview/html_preview_tree.h"

// The look of previewed HTML text: each element's style from its parent's,
// its name, a few presentational attributes and its own style attribute.
// No style sheet and no selector ever applies.
namespace vantrell::ui {

using RGBA8 = Rgba8;

enum class HtmlTextAlign : std::uint8_t { Left = 0, Center = 1, Right = 2, Justify = 3 };
enum class HtmlWhiteSpace : std::uint8_t { Normal = 0, Pre = 1, PreLine = 2 };

struct HtmlInlineStyle {
  std::optional<std::string> font_family;
  std::optional<float> font_size;
  std::uint16_t font_weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::optional<RGBA8> color;
  std::optional<RGBA8> background;
  bool monospace = false;
  bool hidden = false;
  HtmlWhiteSpace white_space = HtmlWhiteSpace::Normal;
  HtmlTextAlign align = HtmlTextAlign::Left;
  friend bool operator==(const HtmlInlineStyle&, const HtmlInlineStyle&) = default;
};

HtmlInlineStyle compute_inline_style(const HtmlInlineStyle& parent, const HtmlPreviewNode& node);
std::optional<RGBA8> parse_css_color(std::string_view text);
std::optional<float> parse_font_size(std::string_view text, float base);
std::optional<HtmlTextAlign> parse_text_align(std::string_view text);
std::optional<std::string> parse_font_family(std::string_view text);

}  // namespace vantrell::ui
