#include "ui/toolkit/text_tooltip.h"

#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

AnyElement text_tooltip_element(const std::string& text_value, const ThemeTokens& theme) {
  return div()
      .id("text-tooltip")
      .max_w(300)
      .padding_y(5)
      .padding_x(8)
      .rounded(4)
      .border(1)
      .border_color(parse_theme_color(theme.border))
      .bg(parse_theme_color(theme.surface))
      .text_size(px(12))
      .text_color(parse_theme_color(theme.text))
      .child(text(text_value));
}

AnyElement TextTooltip::render(Window&, Context<TextTooltip>&) { return text_tooltip_element(text, theme); }

std::function<AnyView(Window&, App&)> text_tooltip_builder(std::string text, ThemeTokens theme) {
  return [text = std::move(text), theme = std::move(theme)](Window&, App& app) {
    return any_view(app.new_entity<TextTooltip>([&] { return TextTooltip{text, theme}; }));
  };
}

}  // namespace vantrell::ui
