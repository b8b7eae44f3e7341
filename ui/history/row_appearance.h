#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/date_time.h"
#include "core/json/json_value.h"
#include "ui/framework/ui.h"
#include "ui/toolkit/design_tokens.h"

// How clip rows look, as the list settings choose it: the appearance slot
// (standard, simple or the user's custom style), the density, and the row
// measures, frame, metadata texts and number-key badge built from them.
namespace vantrell::ui {

enum class AppearanceSlot : std::uint8_t { Standard, Simple, Custom };
enum class LayoutDensity : std::uint8_t { Compact, Relaxed };
enum class RowChrome : std::uint8_t { Rounded, Hairline, Flush };
enum class RowLayout : std::uint8_t { Standard, Minimal };
enum class HoverAction : std::uint8_t { Primary, Edit, Pin, Favorite, Delete };

struct RowStyle {
  std::vector<HoverAction> hover_actions;
  RowLayout layout = RowLayout::Standard;
  bool show_process = false;
  bool show_time = false;
  RowChrome chrome = RowChrome::Rounded;
  friend bool operator==(const RowStyle&, const RowStyle&) = default;
};

struct ClipListAppearance {
  AppearanceSlot slot = AppearanceSlot::Standard;
  LayoutDensity density = LayoutDensity::Compact;
  RowStyle custom;
  std::int32_t image_preview_max_height_px = 160;
  friend bool operator==(const ClipListAppearance&, const ClipListAppearance&) = default;
};

struct RowMetrics {
  float padding_x = 0;
  float padding_y = 0;
  float row_gap = 0;
  float border_width = 0;
  float corner_radius = 0;
  float highlight_inset_x = 0;
  std::optional<float> divider_inset;
  float content_gap = 4;
  float header_height = 20;
  float header_gap = 8;
  float header_margin_bottom = 3;
  float metadata_gap = 6;
  float line_height = 1.45f;
  float metadata_column_width = 0;
};

RowStyle standard_row_style();
RowStyle simple_row_style();
RowStyle parse_row_style(const json::Value* value);
std::vector<HoverAction> parse_hover_actions(const json::Value* value);
ClipListAppearance clip_list_appearance_from_settings(const json::Value& settings);
RowStyle effective_row_style(const ClipListAppearance& appearance);
RowMetrics row_metrics(const ClipListAppearance& appearance);

struct RowMetadata {
  std::string source_process;
  std::string relative_time;  // empty when the time is unknown
};
// The source program trimmed and the item time relative to `now` in the UI
// language (`language` 2 English, else Chinese); dates further than 30 days
// away are written out in local time.
RowMetadata format_relative_time(std::string_view source_process, std::optional<UtcDateTime> time, UtcDateTime now,
                                 std::uint8_t language);

// Width of the number-key badge of row `index`.
float index_badge_width(std::uint64_t index, const DesignTokens& tokens);
// "1".."9", "0" for the tenth row, then the ordinal.
std::string index_badge_label(std::uint64_t index);

struct RowShellInput {
  std::string row_id;
  std::string row_group;
  bool selected = false;
  bool current = false;
  bool pinned = false;
  bool no_divider = false;
};
// The row's frame: chrome, padding, the selected, current and hovered
// colours, the pin bar and the hairline divider. The caller adds content.
Div row_shell(const RowShellInput& input, const ClipListAppearance& appearance, const DesignTokens& tokens,
              bool dark);

// The badge at the row's top right: its number key or ordinal, muted while
// number keys are paused.
AnyElement index_badge(std::uint64_t index, bool armed, float activation, const DesignTokens& tokens, bool dark);

// A colour text read leniently (#RRGGBB, or #RRGGBBAA alpha last).
Hsla hex_color_or_black(std::string_view text);
Hsla mix_hex_colors(std::string_view a, std::string_view b, float weight);

}  // namespace vantrell::ui

namespace vantrell::ui {

// What the row's corner chip shows: a count of characters or files, or
// what is known of an image.
struct RowContentSummary {
  enum class CountKind : std::uint8_t { Characters, Files };
  struct Count {
    CountKind kind = CountKind::Characters;
    std::uint64_t number = 0;
    friend bool operator==(const Count&, const Count&) = default;
  };
  struct ImageInfo {
    std::optional<std::int64_t> size_bytes;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> dimensions;
    friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
  };
  std::optional<Count> count;
  std::optional<ImageInfo> image_info;
  bool is_image = false;
  friend bool operator==(const RowContentSummary&, const RowContentSummary&) = default;
};

struct RowContentSummaryInput {
  std::string_view kind;  // the ClipKind name
  std::optional<std::uint32_t> text_length;
  std::optional<std::string_view> texts[3];  // the first present is the row's text
  std::uint32_t file_count = 0;
  std::vector<std::string> file_paths;
  std::optional<std::int64_t> size_bytes;
  std::optional<std::int64_t> image_size_bytes;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  bool previews_as_image = false;
  bool suppress = false;
};

RowContentSummary row_content_summary(const RowContentSummaryInput& input);
// The overlay with the count chip at the bottom right; nothing without a
// count (the image chip's text comes with the native content builders).
std::optional<AnyElement> content_chips(const RowContentSummary& summary, float available_width,
                                        const DesignTokens& tokens, bool dark, std::uint8_t language);

}  // namespace vantrell::ui
