#include "ui/history/row_appearance.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/base/local_time.h"
#include "core/base/text.h"
#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {

namespace {

std::string read_name(const json::Value* value) {
  const std::string* s = value ? value->as_string() : nullptr;
  return s ? text::ascii_lower(text::trim(*s)) : std::string();
}

std::optional<HoverAction> hover_action_named(std::string_view name) {
  static constexpr std::string_view kNames[] = {"primary", "edit", "pin", "favorite", "delete"};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (kNames[i] == name) return static_cast<HoverAction>(i);
  }
  return std::nullopt;
}

std::vector<HoverAction> default_hover_actions() { return {HoverAction::Primary, HoverAction::Pin, HoverAction::Delete}; }

struct Rgb8 {
  std::uint32_t rgb = 0;
  float alpha = 1;
};

Rgb8 read_hex(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const bool eight = text.size() == 8;
  if (text.empty()) return {0, 1};
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFFFFFFull) {
    return {0, eight ? 0.0f : 1.0f};
  }
  if (eight) return {static_cast<std::uint32_t>(value >> 8), static_cast<float>(value & 0xFF) / 255.0f};
  return {static_cast<std::uint32_t>(value & 0xFFFFFF), 1};
}

Hsla from_rgb8(Rgb8 c) { return rgb(c.rgb).with_alpha(c.alpha); }

const ThemeTokens& theme_of(const DesignTokens& tokens, bool dark) { return effective_theme(tokens, dark); }

Hsla color(std::string_view token) { return parse_theme_color(token); }

std::string count_form(std::int64_t n, std::string_view zh_unit, std::string_view en_unit, bool english) {
  const std::int64_t m = n < 0 ? -n : n;
  if (english) {
    std::string unit = std::string(en_unit) + (m == 1 ? "" : "s");
    return n < 0 ? std::to_string(m) + " " + unit + " ago" : "In " + std::to_string(m) + " " + unit;
  }
  return std::to_string(m) + std::string(zh_unit) + (n < 0 ? "前" : "后");
}

std::string absolute_date(UtcDateTime time, UtcDateTime now, bool english) {
  const auto local = [](UtcDateTime t) {
    UtcDateTime shifted = t;
    shifted.unix_seconds += local_utc_offset_at(t).count();
    return civil_time_of(shifted);
  };
  const CivilTime item = local(time);
  const bool other_year = item.year != local(now).year;
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (english) {
    std::string out = std::string(kMonths[(item.month + 11) % 12]) + " " + std::to_string(item.day);
    if (other_year) out += ", " + std::to_string(item.year);
    return out;
  }
  std::string out = std::to_string(item.month) + "月" + std::to_string(item.day) + "日";
  return other_year ? std::to_string(item.year) + "年" + out : out;
}

}  // namespace

RowStyle standard_row_style() {
  return RowStyle{{HoverAction::Primary, HoverAction::Edit, HoverAction::Pin, HoverAction::Favorite, HoverAction::Delete},
                  RowLayout::Standard,
                  true,
                  true,
                  RowChrome::Rounded};
}

RowStyle simple_row_style() { return RowStyle{default_hover_actions(), RowLayout::Minimal, false, false, RowChrome::Hairline}; }

std::vector<HoverAction> parse_hover_actions(const json::Value* value) {
  if (value == nullptr || value->is_null()) return default_hover_actions();
  const json::Array* array = value->as_array();
  if (array == nullptr) return {};
  std::vector<HoverAction> out;
  for (const json::Value& element : *array) {
    const std::string* name = element.as_string();
    if (!name) continue;
    auto action = hover_action_named(text::ascii_lower(text::trim(*name)));
    if (action && std::find(out.begin(), out.end(), *action) == out.end()) out.push_back(*action);
  }
  return out;
}

RowStyle parse_row_style(const json::Value* value) {
  if (value == nullptr || value->is_null()) return simple_row_style();
  const json::Object* object = value->as_object();
  if (object == nullptr) return RowStyle{default_hover_actions(), RowLayout::Standard, false, false, RowChrome::Rounded};
  RowStyle style;
  const std::string chrome = read_name(object->find("chrome"));
  style.chrome = chrome == "hairline" ? RowChrome::Hairline : chrome == "flush" ? RowChrome::Flush : RowChrome::Rounded;
  style.layout = read_name(object->find("layout")) == "minimal" ? RowLayout::Minimal : RowLayout::Standard;
  const json::Value* process = object->find("showProcess");
  const json::Value* time = object->find("showTime");
  style.show_process = process && process->as_bool() && *process->as_bool();
  style.show_time = time && time->as_bool() && *time->as_bool();
  style.hover_actions = parse_hover_actions(object->find("hoverActions"));
  return style;
}

ClipListAppearance clip_list_appearance_from_settings(const json::Value& settings) {
  ClipListAppearance out;
  out.custom = simple_row_style();
  const json::Object* object = settings.as_object();
  if (object == nullptr) return out;
  const std::string slot = read_name(object->find("clipListAppearanceSlot"));
  if (!slot.empty()) {
    out.slot = slot == "minimal" || slot == "simple" ? AppearanceSlot::Simple
               : slot == "custom"                   ? AppearanceSlot::Custom
                                                    : AppearanceSlot::Standard;
  } else if (const json::Value* mode = object->find("clipListDisplayMode"); mode && mode->as_string()) {
    out.slot = read_name(mode) == "minimal" ? AppearanceSlot::Simple : AppearanceSlot::Standard;
  }
  out.density = read_name(object->find("clipListLayoutDensity")) == "relaxed" ? LayoutDensity::Relaxed
                                                                                : LayoutDensity::Compact;
  out.custom = parse_row_style(object->find("clipListCustomAppearance"));
  if (const json::Value* height = object->find("clipListImagePreviewMaxHeightPx"); height && height->is_number()) {
    const auto px = height->as_f64();
    if (px && std::isfinite(*px) && *px > 0) {
      out.image_preview_max_height_px = static_cast<std::int32_t>(std::clamp(std::round(*px), 40.0, 640.0));
    }
  }
  return out;
}

RowStyle effective_row_style(const ClipListAppearance& appearance) {
  switch (appearance.slot) {
    case AppearanceSlot::Simple:
      return simple_row_style();
    case AppearanceSlot::Custom:
      return appearance.custom;
    case AppearanceSlot::Standard:
      break;
  }
  return standard_row_style();
}

RowMetrics row_metrics(const ClipListAppearance& appearance) {
  const RowStyle style = effective_row_style(appearance);
  const bool relaxed = appearance.density == LayoutDensity::Relaxed;
  const bool minimal = style.layout == RowLayout::Minimal;
  RowMetrics m;
  switch (style.chrome) {
    case RowChrome::Hairline:
      m.padding_x = 12;
      m.padding_y = relaxed ? 11 : 8;
      m.corner_radius = 6;
      m.highlight_inset_x = 2;
      m.divider_inset = 12;
      break;
    case RowChrome::Rounded:
      m.padding_x = minimal ? 6 : (relaxed ? 10 : 9);
      m.padding_y = minimal ? 4 : (relaxed ? 7 : 6);
      m.row_gap = relaxed ? 7 : 4;
      m.border_width = 1;
      m.corner_radius = 8;
      break;
    case RowChrome::Flush:
      m.padding_x = minimal ? 6 : (relaxed ? 10 : 9);
      m.padding_y = minimal ? 4 : (relaxed ? 7 : 6);
      m.row_gap = 1;
      m.corner_radius = 6;
      break;
  }
  m.content_gap = relaxed ? 7 : 4;
  m.header_gap = relaxed ? 10 : 8;
  m.header_margin_bottom = relaxed ? 7 : 3;
  m.metadata_gap = relaxed ? 8 : 6;
  m.line_height = relaxed ? 1.52f : 1.45f;
  m.metadata_column_width = style.show_process || style.show_time ? 92 : 0;
  return m;
}

RowMetadata format_relative_time(std::string_view source_process, std::optional<UtcDateTime> time, UtcDateTime now,
                                 std::uint8_t language) {
  RowMetadata out{std::string(text::trim(source_process)), {}};
  if (!time) return out;
  const bool english = language == 2;
  const std::int64_t d = (time->unix_seconds - now.unix_seconds) * 1000 +
                         static_cast<std::int64_t>(time->nanos / 1'000'000) -
                         static_cast<std::int64_t>(now.nanos / 1'000'000);
  const std::int64_t a = d < 0 ? -d : d;
  const auto rounded = [d](double unit) { return static_cast<std::int64_t>(std::floor(static_cast<double>(d) / unit + 0.5)); };
  if (a < 15'000) {
    out.relative_time = english ? "Just now" : "刚刚";
  } else if (a < 3'600'000) {
    const std::int64_t n = rounded(60'000);
    out.relative_time = n == 0 ? (english ? "Just now" : "刚刚") : count_form(n, "分钟", "minute", english);
  } else if (a < 86'400'000) {
    out.relative_time = count_form(rounded(3'600'000), "小时", "hour", english);
  } else if (a < 30LL * 86'400'000) {
    const std::int64_t n = rounded(86'400'000);
    if (n == -1) {
      out.relative_time = english ? "Yesterday" : "昨天";
    } else if (n == 1) {
      out.relative_time = english ? "Tomorrow" : "明天";
    } else if (!english && (n == -2 || n == 2)) {
      out.relative_time = n < 0 ? "前天" : "后天";
    } else {
      out.relative_time = count_form(n, "天", "day", english);
    }
  } else {
    out.relative_time = absolute_date(*time, now, english);
  }
  return out;
}

float index_badge_width(std::uint64_t index, const DesignTokens& tokens) {
  const KeyboardPasteIndexTokens& k = tokens.keyboard_paste_index;
  if (index < 10) return k.size;
  const auto digits = static_cast<float>(std::to_string(index + 1).size());
  return std::max(k.size, std::ceil(digits * k.ordinal_digit_width + 2 * k.ordinal_padding_x));
}

std::string index_badge_label(std::uint64_t index) {
  if (index < 9) return std::to_string(index + 1);
  if (index == 9) return "0";
  return std::to_string(index + 1);
}

Hsla hex_color_or_black(std::string_view text) { return from_rgb8(read_hex(text)); }

Hsla mix_hex_colors(std::string_view a, std::string_view b, float weight) {
  const Rgb8 ca = read_hex(a);
  const Rgb8 cb = read_hex(b);
  const float wa = ca.alpha * weight;
  const float wb = cb.alpha * (1 - weight);
  const float total = wa + wb;
  if (total <= 0) return transparent_black();
  const auto channel = [&](int shift) {
    const float va = static_cast<float>((ca.rgb >> shift) & 0xFF);
    const float vb = static_cast<float>((cb.rgb >> shift) & 0xFF);
    return static_cast<std::uint32_t>(std::clamp(std::round((vb * wb + va * wa) / total), 0.0f, 255.0f));
  };
  const auto alpha = static_cast<std::uint32_t>(std::clamp(std::round(total * 255), 0.0f, 255.0f));
  return rgba((channel(16) << 24) | (channel(8) << 16) | (channel(0) << 8) | alpha);
}

Div row_shell(const RowShellInput& input, const ClipListAppearance& appearance, const DesignTokens& tokens,
              bool dark) {
  const ThemeTokens& t = theme_of(tokens, dark);
  const RowStyle style = effective_row_style(appearance);
  const RowMetrics m = row_metrics(appearance);
  const Hsla selected_bg = color(t.neutral_active);
  const Hsla surface = color(t.surface);
  const Hsla outline = input.current    ? color(t.text).multiply_alpha(0.3f)
                       : input.selected ? color(t.border_secondary)
                                        : color(t.border).multiply_alpha(0.7f);
  const bool rounded = style.chrome == RowChrome::Rounded;
  const Hsla hover_bg = rounded ? mix_hex_colors(t.surface, t.text, 0.93f) : mix_hex_colors(t.surface, t.border_secondary, 0.91f);
  Div shell = div().id(input.row_id).group(input.row_group).relative().w_full().padding_y(m.padding_y).padding_x(m.padding_x)
                  .margin_bottom(px(m.row_gap));
  if (style.chrome == RowChrome::Hairline) {
    Div highlight = div().absolute().top(0).bottom(0).left(m.highlight_inset_x).right(m.highlight_inset_x).rounded(m.corner_radius);
    if (input.selected) {
      highlight.bg(selected_bg);
    } else {
      highlight.group_hover(input.row_group, [hover_bg](Style& s) { s.background = hover_bg; });
      if (input.current) highlight.border(1).border_color(outline);
    }
    shell.child(std::move(highlight));
  } else {
    const Hsla shell_bg = input.selected ? selected_bg : rounded ? surface : surface.with_alpha(0);
    shell.rounded(m.corner_radius).border(m.border_width).border_color(outline).bg(shell_bg);
    if (!input.selected) shell.group_hover(input.row_group, [hover_bg](Style& s) { s.background = hover_bg; });
    if (style.chrome == RowChrome::Flush && input.current) {
      shell.child(div().absolute().inset(0).rounded(m.corner_radius).border(1).border_color(outline));
    }
    if (rounded && input.current && input.selected) {
      shell.shadow({BoxShadow{color(t.text).multiply_alpha(0.18f), {0, 0}, 0, 1}});
    }
  }
  if (input.pinned && style.layout == RowLayout::Standard) {
    shell.child(div().absolute().left(0).top(8).bottom(8).w(3).rounded(2).bg(color(t.pin)));
  }
  if (m.divider_inset && !input.selected && !input.no_divider) {
    shell.child(div().absolute().bottom(0).left(*m.divider_inset).right(*m.divider_inset).h(1)
                    .bg(color(t.border).multiply_alpha(0.7f))
                    .group_hover(input.row_group, [](Style& s) { s.background = transparent_black(); }));
  }
  return shell;
}

AnyElement index_badge(std::uint64_t index, bool armed, float activation, const DesignTokens& tokens, bool dark) {
  const ThemeTokens& t = theme_of(tokens, dark);
  const KeyboardPasteIndexTokens& k = tokens.keyboard_paste_index;
  if (index >= 10) {
    armed = false;
    activation = 0;
  }
  const float p = std::clamp(activation, 0.0f, 1.0f);
  const auto lerp = [p](Hsla from, Hsla to) {
    if (from.a <= 1.1920929e-7f) from = to.with_alpha(from.a);
    if (to.a <= 1.1920929e-7f) to = from.with_alpha(to.a);
    float dh = to.h - from.h;
    if (dh > 0.5f) dh -= 1;
    if (dh < -0.5f) dh += 1;
    float h = std::fmod(from.h + dh * p, 1.0f);
    if (h < 0) h += 1;
    return Hsla{h, from.s + (to.s - from.s) * p, from.l + (to.l - from.l) * p, from.a + (to.a - from.a) * p};
  };
  const Hsla accent = color(t.accent);
  const Hsla border = lerp(accent.with_alpha(0), accent.multiply_alpha(std::clamp(k.active_border_alpha, 0.0f, 1.0f)));
  const Hsla background = lerp(transparent_black(), mix_hex_colors(t.accent, t.surface, k.active_background_alpha));
  const Hsla muted = color(t.text_muted);
  const Hsla text_color = index < 10 ? lerp(muted.multiply_alpha(std::clamp(k.paused_text_alpha, 0.0f, 1.0f)),
                                            mix_hex_colors(t.accent, t.text_secondary, k.active_text_mix))
                                     : muted.multiply_alpha(0.8f);
  return div()
      .id("appearance-digit-" + std::to_string(index))
      .absolute()
      .top(k.top)
      .right(k.right)
      .flex()
      .items_center()
      .justify_center()
      .w(index_badge_width(index, tokens))
      .h(k.size)
      .rounded(k.radius)
      .border(1)
      .border_color(border)
      .bg(background)
      .text_size(k.font_size)
      .line_height(1.0f)
      .text_color(text_color)
      .font_weight(FontWeight{armed ? 500 : 400})
      .child(text(index_badge_label(index)));
}

}  // namespace vantrell::ui

namespace vantrell::ui {

RowContentSummary row_content_summary(const RowContentSummaryInput& input) {
  RowContentSummary out;
  if (input.suppress) return out;
  const bool image_kind = input.kind == "ImageClipItem";
  if (input.kind == "TextClipItem" || input.kind == "HtmlClipItem" || input.kind == "QQRichTextItem") {
    std::uint64_t n = 0;
    if (input.text_length) {
      n = *input.text_length;
    } else {
      for (const auto& t : input.texts) {
        if (t) {
          n = text::scalar_count(*t);
          break;
        }
      }
    }
    out.count = RowContentSummary::Count{RowContentSummary::CountKind::Characters, n};
  } else if (input.kind == "FileClipItem" && !input.previews_as_image) {
    std::uint64_t n = input.file_count;
    if (n == 0) {
      for (const auto& path : input.file_paths) n += text::trim(path).empty() ? 0 : 1;
    }
    out.count = RowContentSummary::Count{RowContentSummary::CountKind::Files, std::max<std::uint64_t>(n, 1)};
  }
  if (image_kind || input.previews_as_image) {
    RowContentSummary::ImageInfo info;
    info.size_bytes = input.size_bytes;
    if (!info.size_bytes && image_kind && input.image_size_bytes && *input.image_size_bytes >= 0) {
      info.size_bytes = input.image_size_bytes;
    }
    if (input.width && input.height) info.dimensions = std::make_pair(*input.width, *input.height);
    if (info.size_bytes || info.dimensions) out.image_info = info;
  }
  out.is_image = image_kind || input.previews_as_image;
  return out;
}

std::optional<AnyElement> content_chips(const RowContentSummary& summary, float, const DesignTokens& tokens, bool dark,
                                        std::uint8_t language) {
  if (!summary.count) return std::nullopt;
  const ThemeTokens& t = theme_of(tokens, dark);
  const bool english = language == 2;
  const bool files = summary.count->kind == RowContentSummary::CountKind::Files;
  const std::string unit = files ? (english ? "files" : "个文件") : (english ? "characters" : "字符");
  return div()
      .absolute()
      .inset(0)
      .child(div()
                 .id("row-count-chip")
                 .absolute()
                 .right(2)
                 .bottom(1)
                 .padding_y(1)
                 .padding_x(6)
                 .rounded(999)
                 .border(1)
                 .border_color(color(t.border_secondary).multiply_alpha(0.38f))
                 .bg(color(t.surface).multiply_alpha(0.55f))
                 .text_size(10)
                 .line_height(px(13))
                 .text_color(color(t.text_muted).multiply_alpha(0.9f))
                 .whitespace_nowrap()
                 .child(text(std::to_string(summary.count->number) + " " + unit)));
}

}  // namespace vantrell::ui
