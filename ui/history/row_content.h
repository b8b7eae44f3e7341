#pragma once

#include "ui/history/row_content_input.h"
#include "ui/toolkit/design_tokens.h"

// The content of a text row drawn by the native content layer: the text
// with its links and its search hits marked, cut to the row's lines.
namespace vantrell::ui {

// A builder for `ClipboardPreview::row_content` with the theme's colours.
HistoryRowContentBuilder native_row_content(const ThemeTokens& theme);

}  // namespace vantrell::ui
