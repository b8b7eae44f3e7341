#include <cmath>

#include "core/base/text.h"
#include "ui/history/history_row_click.h"
#include "ui/history/history_row_drag.h"
#include "ui/history/row_appearance.h"
#include "ui/history/view_render.h"
#include "ui/history/view_support.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

// Text beyond what two or three lines can show is never shaped: a row of a
// very long item stays as cheap as any other.
constexpr std::size_t kRowTextBytes = 2048;
constexpr float kDefaultImageWidth = 320;
constexpr float kDefaultImageHeight = 180;

float image_scale(float scale) { return std::isfinite(scale) && scale > 1.0005f ? scale : 1.0f; }

std::string bounded_row_text(std::string_view text) {
  std::string_view cut = text::take_bytes(text, kRowTextBytes);
  return std::string(cut);
}

AnyElement default_row_content(const HistoryRowContentInput& input) {
  const float line_px = input.font_size * input.line_height;
  return div()
      .w_full()
      .max_h(line_px * static_cast<float>(input.lines))
      .overflow_hidden()
      .text_size(input.font_size)
      .line_height(input.line_height)
      .text_color(input.text_color)
      .child(text(bounded_row_text(input.row->preview_text)).line_clamp(static_cast<int>(input.lines)));
}

// The image of an image row, or its placeholder of the same size while no
// decoded image is at hand.
AnyElement image_content(const ClipboardPreview& view, const PreviewListRow& row, float width, float max_height,
                         float scale) {
  const float w = row.thumbnail ? static_cast<float>(row.thumbnail->width) : kDefaultImageWidth;
  const float h = row.thumbnail ? static_cast<float>(row.thumbnail->height) : kDefaultImageHeight;
  const Size shown = history_image_size(w, h, width, max_height, scale);
  const float radius = view.active_appearance.layout.image_radius / image_scale(scale);
  if (view.design_preview && row.thumbnail && !row.thumbnail->asset.empty() && row.thumbnail->asset.front() != '/' &&
      row.thumbnail->asset.find(':') == std::string::npos) {
    return img(row.thumbnail->asset).w(shown.width).h(shown.height).rounded(radius).with_fallback([] {
      return AnyElement(div().child(text("Image failed to load")));
    });
  }
  return div().id("history-image-placeholder").w(shown.width).h(shown.height).rounded(radius);
}

}  // namespace

std::string collapse_row_white_space(std::string_view text) {
  std::string out;
  bool pending_space = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const auto c = text::decode_utf8_at(text, at);
    if (!c) at = start + 1;  // a stray byte stays as it is
    if (c && (text::is_white_space(*c) || *c == 0xFEFF)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, at - start));
  }
  return out;
}

std::optional<std::string> row_summary_text(const ClipboardItemDto& item) {
  std::string summary = collapse_row_white_space(item.summary);
  if (summary.empty()) return std::nullopt;
  const std::string shown = collapse_row_white_space(item.display_text.empty() ? item.title : item.display_text);
  if (summary == shown) return std::nullopt;
  return summary;
}

Size history_image_size(float natural_w, float natural_h, float width, float max_height, float scale) {
  const float s = image_scale(scale);
  const float k = std::min({max_height / std::max(natural_h, 1.0f), width * s / std::max(natural_w, 1.0f), 1.0f});
  return {natural_w * k / s, natural_h * k / s};
}

AnyElement render_history_row(ClipboardPreview& view, std::size_t index, float row_width, float scale,
                              Context<ClipboardPreview>& cx) {
  if (index >= view.rows().size()) return div();
  const PreviewListRow& row = view.rows()[index];
  const std::string& id = row.item.id;
  if (view.render_metrics) {
    std::lock_guard lock(view.render_metrics->mutex);
    ++view.render_metrics->metrics.rows_built;
    view.render_metrics->metrics.built_row_ids.insert(id);
  }
  const DesignTokens& tokens = view.active_appearance;
  const ThemeTokens& theme = effective_theme(tokens, view.dark);
  const ClipListAppearance appearance = clip_list_appearance_from_settings(view.clip_config);
  const RowStyle style = effective_row_style(appearance);
  const RowMetrics metrics = row_metrics(appearance);
  const bool minimal = style.layout == RowLayout::Minimal;
  const bool relaxed = appearance.density == LayoutDensity::Relaxed;
  const float padding = style.chrome == RowChrome::Hairline ? 12 : minimal ? 6 : relaxed ? 10 : 9;
  const float gap = relaxed ? 7 : 4;
  const float line_factor = relaxed ? 1.52f : 1.45f;
  const std::uint32_t lines = minimal ? 3 : 2;
  const Hsla text_color = parse_theme_color(theme.text);
  const bool selected = std::find(view.selected_ids.begin(), view.selected_ids.end(), id) != view.selected_ids.end();

  const RowMetadata meta =
      format_relative_time(row.item.source_process_name, row.item.create_time, cx.app().clock().now_utc(),
                           view.ui_language);
  const bool has_meta = (style.show_process && !meta.source_process.empty()) ||
                        (style.show_time && !meta.relative_time.empty());
  const float reserve = minimal && has_meta ? 92 : 0;
  const float max_image = minimal ? std::min<float>(static_cast<float>(appearance.image_preview_max_height_px),
                                                    tokens.layout.minimal_image_max_height)
                                  : static_cast<float>(appearance.image_preview_max_height_px);
  const float content_width = std::max(1.0f, row_width - 2 * tokens.layout.content_padding_x - 2 * padding - reserve);

  Div column = div();
  column.flex().flex_col().relative().flex_1().min_w(0).gap(gap).text_color(text_color)
      .font_weight(FontWeight{static_cast<int>(tokens.typography.text_weight)});
  if (row.item.kind == ClipKind::ImageClipItem || row.thumbnail) {
    column.child(image_content(view, row, content_width, max_image, scale));
  } else {
    HistoryRowContentInput input{&row, content_width, tokens.typography.font_size, line_factor, lines, text_color};
    std::optional<AnyElement> content = view.row_content ? view.row_content(input) : std::nullopt;
    column.child(content ? std::move(*content) : default_row_content(input));
    const bool steps = row.item.kind == ClipKind::StepClipItem && row.item.step_presentation;
    if (!minimal && row.item.kind != ClipKind::FileClipItem && !steps) {
      if (auto summary = row_summary_text(row.item)) {
        column.child(div()
                         .id("history-row-summary")
                         .text_size(tokens.typography.small_font_size)
                         .text_color(parse_theme_color(theme.text_secondary))
                         .child(text(bounded_row_text(*summary)).line_clamp(1)));
      }
    }
  }

  // The corner chip: characters or files (minimal rows show none).
  RowContentSummaryInput summary_input;
  summary_input.kind = clip_kind_name(row.item.kind);
  if (row.item.text_length && *row.item.text_length >= 0) {
    summary_input.text_length = static_cast<std::uint32_t>(*row.item.text_length);
  }
  summary_input.texts[0] = row.item.display_text;
  summary_input.texts[1] = row.item.title;
  summary_input.texts[2] = row.item.summary;
  summary_input.file_count = static_cast<std::uint32_t>(std::max(row.item.file_count, 0));
  summary_input.file_paths = row.item.file_paths;
  summary_input.image_size_bytes = row.item.image_size_bytes;
  if (row.thumbnail) {
    summary_input.width = row.thumbnail->width;
    summary_input.height = row.thumbnail->height;
  }
  summary_input.previews_as_image = row.thumbnail && row.item.kind != ClipKind::ImageClipItem;
  summary_input.suppress = minimal;
  if (auto chips = content_chips(row_content_summary(summary_input), content_width, tokens, view.dark,
                                 view.ui_language)) {
    column.child(std::move(*chips));
  }

  const Hsla muted = parse_theme_color(theme.text_muted);
  Div metadata = div();
  metadata.flex().flex_row().items_center().gap(metrics.metadata_gap).text_size(tokens.typography.small_font_size)
      .text_color(muted).min_w(0);
  if (style.show_process && !meta.source_process.empty()) metadata.child(text(meta.source_process).whitespace_nowrap());
  if (style.show_time && !meta.relative_time.empty()) metadata.child(text(meta.relative_time).whitespace_nowrap());

  Div body = div();
  body.relative().min_w(0);
  if (minimal) {
    column.padding_right(px((reserve)));
    body.child(std::move(column)).child(metadata.absolute().top(0).right(index_badge_width(index, tokens) + 4));
  } else {
    body.flex().flex_col().child(metadata.h(metrics.header_height).margin_bottom(px(metrics.header_margin_bottom))
                                     .padding_right(px(index_badge_width(index, tokens) + 4)))
        .child(std::move(column));
  }

  const bool below_selected = index + 1 >= view.rows().size() ||
                              std::find(view.selected_ids.begin(), view.selected_ids.end(),
                                        view.rows()[index + 1].item.id) != view.selected_ids.end();
  Div frame = row_shell(RowShellInput{id, "history-row-" + id, selected, id == view.selected_id, row.item.is_top,
                                      below_selected},
                        appearance, tokens, view.dark);
  frame.cursor_pointer();
  frame.child(std::move(body)).child(index_badge(index, false, 0, tokens, view.dark));
  const std::uint64_t generation = view.rows_generation;
  frame.on_drag(HistoryItemDrag{id, bounded_row_text(row.preview_text)}, history_drag_preview);
  frame.on_click(cx.listener([index, id, generation](ClipboardPreview& v, const ClickEvent& event, Window& w,
                                                     Context<ClipboardPreview>& vcx) {
    on_history_row_click(v, event, index, id, generation, w, vcx);
  }));
  return frame;
}

}  // namespace vantrell::ui
