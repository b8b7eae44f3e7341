#pragma once

#include <cstdint>
#include <string_view>

#include "ui/history/view.h"

// The render of the history window and the regions it builds: the frame
// values taken once per frame, the title bar (tabs, search field, chrome
// buttons), the list region and its rows.
namespace vantrell::ui {

// The title bar's width budget: the search field's width and the drag
// spacer's minimum width, from the window width.
struct TitleBarBudget {
  float search_width = 0;
  float spacer_width = 0;
};
TitleBarBudget title_bar_budget(float window_width, const DesignTokens& tokens);

// What the render computes once and the regions read.
struct HistoryFrame {
  std::uint8_t language = 1;
  const DesignTokens* tokens = nullptr;
  const ThemeTokens* theme = nullptr;
  bool capture_paused = false;
  bool pinned = false;
  bool search_focused = false;
  float window_width = 0;
  TitleBarBudget budget;
};

// The root's key context: "ClipFavorites", "ClipProcessFilter",
// "ClipHistoryDialog", "ClipFifo" or "ClipPreview".
std::string_view history_key_context(const ClipboardPreview& view);

AnyElement render_title_bar(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx,
                            const HistoryFrame& frame);
AnyElement render_history_body(ClipboardPreview& view, Window& window, Context<ClipboardPreview>& cx,
                               const HistoryFrame& frame);
// One row of the list (the list element asks for the rows it lays out).
AnyElement render_history_row(ClipboardPreview& view, std::size_t index, float row_width, float scale,
                              Context<ClipboardPreview>& cx);

// An icon of the design tokens' icon map at `size` in `color`; nothing is
// drawn for a name the map lacks.
AnyElement icon_element(const ClipboardPreview& view, std::string_view name, float size, Hsla color);
// The square icon button "tool-<suffix>"; with `caption` it sits in the
// title bar and is a hole in the caption area.
Div build_tool_button(const ClipboardPreview& view, std::string_view suffix, std::string_view icon, Hsla icon_color,
                      bool caption, std::string_view hover_color);

// The pixels of an image row: natural size (w, h) fitted into content width
// `width` and maximum height `max_height` (both logical) at scale factor
// `scale`, never enlarged.
Size history_image_size(float natural_w, float natural_h, float width, float max_height, float scale);

// The second text of a standard row: the summary with every run of white
// space (line breaks, tabs, no-break and ideographic spaces, the byte order
// mark) made one space and the ends trimmed, when it says more than the
// shown text.
std::string collapse_row_white_space(std::string_view text);
std::optional<std::string> row_summary_text(const ClipboardItemDto& item);

// Bilingual text by the frame language.
inline std::string_view tr(std::uint8_t language, std::string_view chinese, std::string_view english) {
  return language == 2 ? english : chinese;
}

}  // namespace vantrell::ui
