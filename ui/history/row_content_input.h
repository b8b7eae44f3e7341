#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/framework/ui.h"
#include "ui/history/list_page.h"

namespace vantrell::ui {

// Draws the content of one row (text, rich text, files, images). The list
// content builders replace the default, which draws the row's text.
struct HistoryRowContentInput {
  const PreviewListRow* row = nullptr;
  float width = 0;          // content width W
  float font_size = 13;
  float line_height = 1.45f;  // factor of the font size
  std::uint32_t lines = 2;
  Hsla text_color;
};
using HistoryRowContentBuilder = std::function<std::optional<AnyElement>(const HistoryRowContentInput&)>;

}  // namespace vantrell::ui
