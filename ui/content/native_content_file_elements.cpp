#include "ui/content/native_content_file_elements.h"

#include <algorithm>

#include "core/base/ui_language.h"
#include "ui/content/native_content_model.h"
#include "ui/framework/ui.h"
#include "ui/toolkit/text_tooltip.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {
namespace {

bool entry_missing(const FileResourceMaps& maps, const FileEntry& entry) {
  auto it = maps.probes.find(entry.path);
  return it != maps.probes.end() && it->second.missing();
}

std::string entry_suffix(const FileChipOptions& options, const FileEntry& entry) {
  return options.row_key + "-" + std::to_string(entry.index);
}

}  // namespace

Hsla theme_color(const std::string& token, float alpha_factor) {
  Hsla color = parse_theme_color(token);
  color.a *= alpha_factor;
  return color;
}

Hsla mix_colors(Hsla a, float a_share, Hsla b) {
  Rgba x = hsla_to_rgb(a);
  Rgba y = hsla_to_rgb(b);
  auto mix = [&](float p, float q) { return std::clamp(p, 0.0f, 1.0f) * a_share + std::clamp(q, 0.0f, 1.0f) * (1 - a_share); };
  return rgb_to_hsla({mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)});
}

AnyElement file_meta_pill(const std::string& text_value, const ThemeTokens& theme) {
  return div()
      .id("history-file-meta")
      .rounded(999)
      .border(1)
      .border_color(theme_color(theme.border_secondary, 0.55f))
      .padding_x(5)
      .text_size(10)
      .line_height(1.4f)
      .font_weight(kFontNormal)
      .text_color(theme_color(theme.text_muted))
      .tooltip(text_tooltip_builder(text_value, theme))
      .child(text(text_value));
}

AnyElement image_meta_label(const std::string& text_value, const ThemeTokens& theme) {
  return div()
      .rounded(4)
      .border(1)
      .border_color(theme_color(theme.border, 0.55f))
      .bg(theme_color(theme.surface, 0.58f))
      .padding_y(2)
      .padding_x(6)
      .text_size(10)
      .line_height(1.35f)
      .font_weight(kFontNormal)
      .text_color(theme_color(theme.text))
      .child(text(text_value));
}

AnyElement path_missing_badge(const ThemeTokens& theme) {
  Hsla red = rgb(0xC62828);
  return div()
      .id("history-path-missing")
      .rounded(999)
      .padding_x(7)
      .padding_y(1)
      .border(1)
      .border_color(mix_colors(theme_color(theme.border_secondary), 0.58f, red))
      .bg(mix_colors(theme_color(theme.tertiary), 0.88f, red))
      .text_size(10)
      .line_height(1.25f)
      .font_weight(kFontSemibold)
      .text_color(mix_colors(theme_color(theme.text), 0.88f, red))
      .tooltip(text_tooltip_builder(std::string(bilingual("路径在磁盘上不存在或不可访问", "Path does not exist or is inaccessible")), theme))
      .child(text(std::string(bilingual("缺失", "Missing"))));
}

AnyElement file_open_button(const FileEntry& entry, bool missing, bool caption, const FileChipOptions& options) {
  const ThemeTokens& theme = options.theme;
  auto button = div()
                    .id("history-file-open-" + entry_suffix(options, entry))
                    .text_size(11)
                    .line_height(1.3f)
                    .font_weight(kFontNormal)
                    .padding_x(6)
                    .rounded(4)
                    .border(1)
                    .child(text(std::string(bilingual("打开", "Open"))));
  if (missing) {
    button.border_color(theme_color(theme.border_secondary, 0.40f))
        .text_color(theme_color(theme.text_muted))
        .tooltip(text_tooltip_builder(std::string(bilingual("路径不存在", "Path unavailable")), theme));
    return button;
  }
  button.border_color(theme_color(theme.border_secondary, 0.55f))
      .text_color(theme_color(caption ? theme.text_secondary : theme.accent))
      .cursor_pointer()
      .tooltip(text_tooltip_builder(
          std::string(bilingual("在资源管理器或默认应用中打开", "Open in Explorer or default application")), theme));
  auto on_open = options.on_open;
  std::string path = entry.path;
  std::string row_key = options.row_key;
  button.on_click([on_open, path, row_key](const ClickEvent& event, Window&, App&) {
    if (event.click_count > 1 || !on_open || !*on_open) return;
    (*on_open)(path, row_key);
  });
  return button;
}

AnyElement render_file_chips(const FileListContent& content, const FileResourceMaps& maps,
                             const FileChipOptions& options) {
  const ThemeTokens& theme = options.theme;
  std::size_t shown = std::min(content.entries.size(), kMaxFileEntries);
  bool all_shown = content.total <= shown;
  float available = std::max(options.width - (content.caption ? 28.0f : 0.0f), 1.0f);
  auto list = div().flex_col().gap(content.caption ? 4.0f : 6.0f);
  if (content.caption) list.padding_right(px(28));
  for (std::size_t i = 0; i < shown; ++i) {
    const FileEntry& entry = content.entries[i];
    bool missing = entry_missing(maps, entry);
    auto chip = div()
                    .id("history-file-chip-" + entry_suffix(options, entry))
                    .flex_row()
                    .items_center()
                    .max_w(available)
                    .gap(6)
                    .rounded(6)
                    .padding_x(6)
                    .text_size(11)
                    .line_height(1.3f)
                    .font_weight(kFontMedium)
                    .text_color(theme_color(theme.text_secondary))
                    .tooltip(text_tooltip_builder(entry.path, theme));
    if (content.caption) {
      chip.group("history-file-chip-group-" + entry_suffix(options, entry)).bg(theme_color(theme.secondary));
    } else {
      chip.border(1).border_color(theme_color(theme.border_secondary, 0.60f)).bg(theme_color(theme.tertiary, 0.75f));
    }
    auto image = maps.images.find(entry.path);
    bool thumbnail = entry.is_image && !missing && image != maps.images.end() && image->second;
    if (thumbnail) {
      chip.child(div()
                     .size(32)
                     .rounded(4)
                     .border(1)
                     .border_color(theme_color(theme.border))
                     .bg(theme_color(theme.secondary))
                     .overflow_hidden()
                     .child(img(image->second).size_full().object_fit(ObjectFit::Cover)));
    } else if (auto icon = maps.icons.find(entry.path); icon != maps.icons.end() && icon->second) {
      chip.child(img(icon->second).size(16));
    } else {
      chip.child(svg(options.file_icon_asset).size(16).text_color(theme_color(theme.text_secondary)));
    }
    chip.child(text(collapse_ascii_whitespace(entry.name)).text_ellipsis().min_w(0.0f).flex_shrink(1));
    if (options.show_sizes) {
      auto probe = maps.probes.find(entry.path);
      std::optional<std::uint64_t> size;
      if (probe != maps.probes.end()) size = probe->second.size;
      std::optional<std::string> meta;
      if (entry.is_image && !missing) {
        std::optional<double> w, h;
        if (thumbnail) {
          w = image->second->width;
          h = image->second->height;
        }
        meta = format_file_meta(w, h, size);
      } else if (i + 1 == shown && all_shown && size) {
        meta = format_file_size(*size);
      }
      if (meta) chip.child(file_meta_pill(*meta, theme));
    }
    chip.child(file_open_button(entry, missing, content.caption, options));
    list.child(chip);
  }
  if (shown < content.total) {
    list.child(div()
                   .id("history-files-overflow")
                   .text_size(11)
                   .line_height(1.3f)
                   .text_color(theme_color(theme.text_muted))
                   .border(1)
                   .border_color(theme_color(theme.border_secondary, 0.60f))
                   .bg(theme_color(theme.tertiary, 0.75f))
                   .rounded(6)
                   .padding_x(6)
                   .tooltip(text_tooltip_builder(file_overflow_tooltip(content.total - shown), theme))
                   .child(text("...")));
  }
  return list;
}

}  // namespace vantrell::ui
