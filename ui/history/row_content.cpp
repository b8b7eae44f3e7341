#include "ui/history/row_content.h"

#include "core/base/text.h"
#include "ui/content/inline_content_element.h"
#include "ui/content/native_content_model.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

// Text beyond what three lines can show is never laid out.
constexpr std::size_t kRowTextBytes = 2048;

}  // namespace

HistoryRowContentBuilder native_row_content(const ThemeTokens& theme) {
  InlineContentColors colors;
  colors.text = parse_theme_color(theme.text);
  colors.link = parse_theme_color(theme.accent);
  colors.highlight = parse_theme_color(theme.accent).multiply_alpha(0.28f);
  colors.open_button_text = parse_theme_color(theme.text);
  colors.swatch_border = parse_theme_color(theme.border);
  colors.chip_background = parse_theme_color(theme.tertiary);
  colors.chip_text = parse_theme_color(theme.text_secondary);
  colors.chip_muted_text = parse_theme_color(theme.error);
  colors.image_border = parse_theme_color(theme.border);
  return [colors](const HistoryRowContentInput& input) -> std::optional<AnyElement> {
    const PreviewListRow& row = *input.row;
    const std::string_view shown = text::take_bytes(row.preview_text, kRowTextBytes);
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    for (const auto& hit : row.item.highlight_hit_ranges) hits.emplace_back(hit.start, hit.end);
    const ContentText content = make_content_text(shown, hits);
    // Plain text needs nothing the row's own text does not draw, at a
    // fraction of the cost.
    if (content.links.empty() && content.highlights.empty()) return std::nullopt;
    ContentTextMetrics metrics;
    metrics.max_lines = input.lines;
    metrics.width = input.width;
    metrics.font_size = input.font_size;
    metrics.line_height = input.line_height;
    InlineContentColors row_colors = colors;
    row_colors.text = input.text_color;
    return inline_content_element(color_text_config(row.item.id, false, content, metrics, row_colors));
  };
}

}  // namespace vantrell::ui
