#pragma once

#include <functional>
#include <string>

#include "ui/framework/ui.h"
#include "ui/toolkit/design_tokens.h"

// The small tooltip that shows one text in a bordered box in the colours of
// the theme it was created with. The history item menu and the list
// preferences create it for their rows.
namespace vantrell::ui {

struct TextTooltip {
  std::string text;
  ThemeTokens theme;

  AnyElement render(Window& window, Context<TextTooltip>& cx);
};

// The box, without a view: one child, the text.
AnyElement text_tooltip_element(const std::string& text, const ThemeTokens& theme);

// The tooltip builder a row hands to the framework: each call creates the
// view with copies of the text and the theme.
std::function<AnyView(Window&, App&)> text_tooltip_builder(std::string text, ThemeTokens theme);

}  // namespace vantrell::ui
