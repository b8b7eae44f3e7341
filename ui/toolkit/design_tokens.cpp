#include "ui/toolkit/design_tokens.h"

#include <cmath>

#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "ui/toolkit/design_token_codecs.h"

namespace vantrell::ui {

namespace {

constexpr std::string_view kReadPrefix = "Invalid clipboard design tokens: ";
constexpr std::string_view kSchemaMessage = "Unsupported clipboard design tokens schemaVersion.";
constexpr std::string_view kDimensionsMessage = "Clipboard design tokens require positive dimensions and a font.";
constexpr std::string_view kLayoutMessage = "Clipboard layout tokens must be non-negative numbers.";
constexpr std::string_view kTitlebarMessage =
    "Clipboard titlebar search tokens require positive sizes and an ordered search range.";
constexpr std::string_view kColorMessage = "Clipboard theme colors must use #RRGGBB.";

template <class T>
Result<T> read_section(std::string_view text) {
  return json::Codec<T>::codec().from_text(text);
}

bool has_visible_character(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    auto c = text::decode_utf8_at(s, pos);
    if (!c) return true;  // an undecodable byte is no white space
    if (!text::is_white_space(*c)) return true;
  }
  return false;
}

bool is_hex_color(const json::Value& v) {
  const std::string* s = v.as_string();
  if (!s || s->size() != 7 || (*s)[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = (*s)[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool positive(float f) { return f > 0; }
bool positive_finite(float f) { return std::isfinite(f) && f > 0; }

Status validate(const DesignTokens& t) {
  if (t.schema_version != 1) return fail(Error::json(std::string(kSchemaMessage)));
  if (!positive(t.window.width) || !positive(t.window.height) || !positive(t.typography.font_size) ||
      !positive(t.typography.line_height) || !has_visible_character(t.typography.font_family)) {
    return fail(Error::json(std::string(kDimensionsMessage)));
  }
  if (auto s = check_layout_tokens(t.layout); !s) return s;
  const TitlebarSearchTokens& ts = t.titlebar_search;
  if (!positive_finite(ts.button_size) || !positive_finite(ts.min_search_width) ||
      !positive_finite(ts.preferred_search_width) || !positive_finite(ts.min_drag_width) ||
      ts.min_search_width > ts.preferred_search_width) {
    return fail(Error::json(std::string(kTitlebarMessage)));
  }
  const auto& theme_codec = json::Codec<ThemeTokens>::codec();
  for (const ThemeTokens* set : {&t.themes.light, &t.themes.dark}) {
    json::Value object = theme_codec.to_value(*set);
    for (const json::Member& m : *object.as_object()) {
      if (!is_hex_color(m.value)) return fail(Error::json(std::string(kColorMessage)));
    }
  }
  return {};
}

}  // namespace

Result<DesignTokens> parse_design_tokens(std::string_view text) {
  json::Reader reader(text);
  auto read = [&]() -> Result<DesignTokens> {
    auto tokens = json::Codec<DesignTokens>::codec().read(reader);
    if (!tokens) return tokens;
    if (auto s = reader.finish(); !s) return fail(s.error());
    return tokens;
  };
  auto tokens = read();
  if (!tokens) return fail(Error::json(std::string(kReadPrefix) + tokens.error().message));
  if (auto s = validate(*tokens); !s) return fail(s.error());
  return tokens;
}

Result<LayoutTokens> read_layout_tokens(std::string_view json) { return read_section<LayoutTokens>(json); }
Result<ScrollbarTokens> read_scrollbar_tokens(std::string_view json) { return read_section<ScrollbarTokens>(json); }
Result<ThemeVariants> read_theme_variants(std::string_view json) { return read_section<ThemeVariants>(json); }

json::Value layout_tokens_to_json(const LayoutTokens& layout) {
  return json::Codec<LayoutTokens>::codec().to_value(layout);
}

Status check_layout_tokens(const LayoutTokens& layout) {
  json::Value object = layout_tokens_to_json(layout);
  for (const json::Member& m : *object.as_object()) {
    auto number = m.value.as_f64();
    if (!number || !std::isfinite(*number) || *number < 0) return fail(Error::json(std::string(kLayoutMessage)));
  }
  return {};
}

const ThemeTokens& effective_theme(const DesignTokens& tokens, bool dark) {
  return dark ? tokens.themes.dark : tokens.themes.light;
}

bool appearance_changed(const DesignTokens& held, bool held_dark, const DesignTokens& next, bool next_dark) {
  return held_dark != next_dark || !(effective_theme(held, held_dark) == effective_theme(next, next_dark));
}

}  // namespace vantrell::ui
