#pragma once

#include "ui/history/row_content_input.h"
#include "ui/toolkit/design_tokens.h"

// The content of a text row drawn by the native content layer when it has
// something to mark: links and search hits, cut to the row's lines. Plain
// text is left to the row's own text.
namespace vantrell::ui {

// A builder for `ClipboardPreview::row_content` with the theme's colours.
HistoryRowContentBuilder native_row_content(const ThemeTokens& theme);

}  // namespace vantrell::ui
