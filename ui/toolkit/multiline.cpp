#include "ui/toolkit/multiline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/text.h"
#include "ui/toolkit/input.h"

namespace vantrell::ui {

namespace {

// The character before / after a byte offset.
std::optional<char32_t> char_before(std::string_view text, std::size_t offset) {
  if (offset == 0) return std::nullopt;
  std::size_t start = text::floor_char_boundary(text, offset - 1);
  return text::decode_utf8_at(text, start);
}

std::optional<char32_t> char_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return std::nullopt;
  return text::decode_utf8_at(text, offset);
}

bool white_space_or_invalid(std::optional<char32_t> c) { return c && text::is_white_space(*c); }

// The lines of `shown`: split at "\n", each without a "\r" before its "\n";
// a logical line longer than the stretch size is cut into stretches when
// the text is long.
std::vector<LaidOutLine> split_lines(std::string_view shown, float line_height, float width, float font_size) {
  std::vector<LaidOutLine> lines;
  const bool long_text = shown.size() > kMultilineShapeWholeBytes;
  // A guess of the rows of an unshaped stretch; corrected when shaped.
  const float per_row = std::max(1.0f, width / std::max(1.0f, font_size * 0.6f));
  float y = 0;
  auto add = [&](std::size_t start, std::size_t end) {
    LaidOutLine line;
    line.range = {start, end};
    line.top = y;
    if (long_text) {
      line.rows = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((end - start) / per_row)));
    }
    y += static_cast<float>(line.rows) * line_height;
    lines.push_back(std::move(line));
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = shown.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? shown.size() : nl;
    const std::size_t next = nl == std::string_view::npos ? std::string_view::npos : nl + 1;
    if (nl != std::string_view::npos && end > start && shown[end - 1] == '\r') --end;
    if (long_text) {
      while (end - start > kMultilineStretchBytes) {
        const std::size_t cut = text::floor_char_boundary(shown, start + kMultilineStretchBytes);
        add(start, cut);
        start = cut;
      }
    }
    add(start, end);
    if (next == std::string_view::npos) break;
    start = next;
  }
  return lines;
}

bool plain_modifiers(const Modifiers& m) { return !m.any(); }

}  // namespace

ByteRange word_around(std::string_view text, std::size_t offset) {
  offset = clamp_to_char_boundary(text, offset);
  std::size_t start = offset;
  while (start > 0 && !white_space_or_invalid(char_before(text, start))) {
    start = text::floor_char_boundary(text, start - 1);
  }
  std::size_t end = offset;
  while (end < text.size() && !white_space_or_invalid(char_at(text, end))) {
    std::size_t pos = end;
    if (text::decode_utf8_at(text, pos)) {
      end = pos;
    } else {
      ++end;
    }
  }
  return {start, end};
}

// ---- construction and owner operations ----

MultilineInput::MultilineInput(App& app) : focus_handle(app.focus_handle()) {
  (void)add_key_bindings(app.keymap(), multiline_key_bindings());
}

namespace {

bool same_bits(float a, float b) {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  if (std::isnan(a) && std::isnan(b)) return x == y;
  return x == y;
}

bool same_colour(const Hsla& a, const Hsla& b) {
  return same_bits(a.h, b.h) && same_bits(a.s, b.s) && same_bits(a.l, b.l) && same_bits(a.a, b.a);
}

}  // namespace

void MultilineInput::set_palette(const InputPalette& p, Context<MultilineInput>& cx) {
  if (same_colour(p.background, palette.background) && same_colour(p.text, palette.text) &&
      same_colour(p.placeholder, palette.placeholder) && same_colour(p.border, palette.border) &&
      same_colour(p.selection, palette.selection) && same_colour(p.caret, palette.caret)) {
    return;
  }
  palette = p;
  drop_layout();
  cx.notify();
}

void MultilineInput::set_metrics(float new_height, float new_font_size, float new_padding_x,
                                 Context<MultilineInput>& cx) {
  if (auto_height) new_height = height;
  if (new_height == height && new_font_size == font_size && new_padding_x == padding_x) return;
  height = new_height;
  font_size = new_font_size;
  padding_x = new_padding_x;
  drop_layout();
  cx.notify();
}

void MultilineInput::set_placeholder(std::string_view p, Context<MultilineInput>& cx) {
  if (p == placeholder) return;
  placeholder = std::string(p);
  drop_layout();
  cx.notify();
}

void MultilineInput::set_auto_height(float min, float max, Context<MultilineInput>& cx) {
  if (auto_height && auto_height->first == min && auto_height->second == max) return;
  auto_height = std::pair{min, max};
  height = min;
  drop_layout();
  scroll_to_caret = true;
  cx.notify();
}

void MultilineInput::set_read_only(bool flag, Context<MultilineInput>& cx) {
  if (flag == read_only) return;
  read_only = flag;
  cx.notify();
}

void MultilineInput::set_text(std::string_view new_text, Context<MultilineInput>& cx) {
  ++revision;
  text = std::string(new_text);
  marked_range.reset();
  selected_range = {0, 0};
  selection_reversed = false;
  last_emitted_text = text;
  drop_layout();
  scroll_top = 0;
  scroll_to_caret = true;
  cx.notify();
}

void MultilineInput::sync_auto_height(float available_width, Window& window) {
  if (!auto_height) return;
  float w = available_width;
  if (width_hint != available_width) {
    width_hint = measured_width = available_width;
  } else if (measured_width) {
    w = *measured_width;
  }
  layout_at(w, window);
  apply_auto_height();
}

bool MultilineInput::paste_if_unchanged(const MultilineInputEvent& request, std::string_view pasted,
                                        Context<MultilineInput>& cx) {
  if (request.revision != revision || request.selected_range != selected_range || composing() || read_only ||
      pasted.empty()) {
    return false;
  }
  replace(std::nullopt, pasted, cx);
  return true;
}

// ---- editing ----

void MultilineInput::move_to(std::size_t offset) {
  const std::size_t p = clamp_to_char_boundary(text, offset);
  selected_range = {p, p};
  selection_reversed = false;
  scroll_to_caret = true;
}

void MultilineInput::select_to(std::size_t offset) {
  const std::size_t p = clamp_to_char_boundary(text, offset);
  const std::size_t anchor = selection_reversed ? selected_range.end : selected_range.start;
  selected_range = {std::min(p, anchor), std::max(p, anchor)};
  selection_reversed = p < anchor;
  scroll_to_caret = true;
}

std::size_t MultilineInput::logical_line_start(std::size_t offset) const {
  offset = std::min(offset, text.size());
  if (offset == 0) return 0;
  const std::size_t nl = std::string_view(text).rfind('\n', offset - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t MultilineInput::logical_line_end(std::size_t offset) const {
  const std::size_t nl = std::string_view(text).find('\n', std::min(offset, text.size()));
  std::size_t end = nl == std::string_view::npos ? text.size() : nl;
  if (end > 0 && text[end - 1] == '\r') --end;
  return end;
}

void MultilineInput::vertical_move(int direction, bool select, Window& window) {
  if (!layout || layout->lines.empty()) return;
  const Point at = position_of(caret(), window);
  const float lh = line_height();
  const float target_y = std::max(0.0f, at.y + static_cast<float>(direction) * lh);
  const std::size_t index = line_index_at_y(target_y);
  LaidOutLine& line = shaped_line(index, window);
  const std::size_t length = line.range.end - line.range.start;
  std::size_t within = 0;
  // A point below the line's last row lands on that row, at the nearest x.
  if (line.shaped) within = line.shaped->index_for_point({at.x, std::max(target_y - line.top, 0.0f)});
  const std::size_t offset = line.range.start + std::min(within, length);
  if (select) {
    select_to(offset);
  } else {
    move_to(offset);
  }
}

void MultilineInput::text_changed(Context<MultilineInput>& cx) {
  drop_layout();
  scroll_to_caret = true;
  if (text != last_emitted_text) {
    ++revision;
    last_emitted_text = text;
    cx.emit(MultilineInputEvent{MultilineInputEvent::Kind::Changed, text, {}, 0});
  }
  cx.notify();
}

void MultilineInput::replace(std::optional<Utf16Range> range, std::string_view inserted,
                             Context<MultilineInput>& cx) {
  if (read_only) return;
  const ByteRange target = range ? utf16_range_to_byte_range(text, *range)
                                 : (marked_range ? *marked_range : selected_range);
  text.replace(target.start, target.end - target.start, inserted);
  move_to(target.start + inserted.size());
  marked_range.reset();
  text_changed(cx);
}

void MultilineInput::replace_and_mark(std::optional<Utf16Range> range, std::string_view inserted,
                                      std::optional<Utf16Range> selected, Context<MultilineInput>& cx) {
  if (read_only) return;
  const ByteRange target = range ? utf16_range_to_byte_range(text, *range)
                                 : (marked_range ? *marked_range : selected_range);
  text.replace(target.start, target.end - target.start, inserted);
  const ByteRange within =
      selected ? utf16_range_to_byte_range(inserted, *selected) : ByteRange{inserted.size(), inserted.size()};
  selected_range = {target.start + within.start, target.start + within.end};
  selection_reversed = false;
  marked_range =
      inserted.empty() ? std::nullopt : std::optional(ByteRange{target.start, target.start + inserted.size()});
  drop_layout();
  scroll_to_caret = true;
  cx.notify();
}

void MultilineInput::handle_key_down(const KeyDownEvent& event, Window& window, Context<MultilineInput>& cx) {
  const Keystroke& k = event.keystroke;
  const Modifiers& m = k.modifiers;
  const bool quiet = event.is_held || composing();
  auto insert = [&](std::string_view s) {
    if (!read_only && !quiet) replace(std::nullopt, s, cx);
  };
  auto emit = [&](MultilineInputEvent::Kind kind) {
    if (!quiet) cx.emit(MultilineInputEvent{kind, {}, {}, 0});
  };
  if (k.key == "s" && m.control) {
    if (read_only) return;
    window.stop_propagation();
    emit(MultilineInputEvent::Kind::Save);
  } else if (k.key == "tab" && plain_modifiers(m)) {
    window.stop_propagation();
    insert("\t");
  } else if (k.key == "escape" && plain_modifiers(m)) {
    if (read_only) return;
    window.stop_propagation();
    emit(MultilineInputEvent::Kind::Escape);
  } else if (k.key == "pageup" || k.key == "pagedown") {
    window.stop_propagation();
  } else if (k.key == "enter") {
    const bool none = plain_modifiers(m);
    const bool shift_only = m.shift && !m.control && !m.alt && !m.platform && !m.function;
    const bool ctrl_only = m.control && !m.shift && !m.alt && !m.platform && !m.function;
    enum class Act { Pass, Newline, Submit } act = Act::Pass;
    if (none) {
      act = submit_on_enter ? Act::Submit : Act::Newline;
    } else if (submit_on_enter && shift_only) {
      act = Act::Newline;
    } else if (submit_on_enter && ctrl_only) {
      act = Act::Submit;
    }
    if (act == Act::Pass) return;
    window.stop_propagation();
    if (read_only) return;
    if (act == Act::Newline) {
      insert("\n");
    } else {
      emit(MultilineInputEvent::Kind::Submit);
    }
  }
}

void MultilineInput::handle_mouse_down(const MouseDownEvent& event, Window& window, Context<MultilineInput>& cx) {
  window.focus(focus_handle);
  window.stop_propagation();
  if (composing()) return;
  selecting = true;
  const std::size_t p = hit_test(event.position, window);
  if (event.click_count >= 2) {
    selected_range = word_around(text, p);
    selection_reversed = false;
    selecting = false;
    scroll_to_caret = true;
  } else if (event.modifiers.shift) {
    select_to(p);
  } else {
    move_to(p);
  }
  cx.notify();
}

void MultilineInput::handle_wheel(const ScrollWheelEvent& event, Window& window, Context<MultilineInput>& cx) {
  if (!layout) return;
  const float visible = last_bounds ? last_bounds->size.height : height;
  if (!(layout->content_height > visible)) return;
  const float delta = event.delta.in_lines() ? event.delta.value.y * line_height() : event.delta.value.y;
  if (!std::isfinite(delta)) return;
  scroll_top = std::clamp(scroll_top - delta, 0.0f, layout->content_height - visible);
  scroll_to_caret = false;
  window.stop_propagation();
  cx.notify();
}

// ---- layout ----

TextStyle MultilineInput::line_style(Window& window) const {
  TextStyle style = window.text_style();
  style.font_size = font_size;
  style.line_height = absolute_line_height(px(line_height()));
  style.color = text.empty() ? palette.placeholder : palette.text;
  style.white_space = WhiteSpace::Normal;
  style.ellipsis = false;
  style.line_clamp = 0;
  return style;
}

void MultilineInput::layout_at(float width, Window& window) {
  const float w = std::max(width, 1.0f);
  if (!wrap_width || *wrap_width != w) drop_layout();
  wrap_width = w;
  if (!font) {
    const TextStyle& s = window.text_style();
    font = MultilineFont{s.font_family, s.font_weight, s.italic};
  }
  if (layout) return;
  const bool show_placeholder = text.empty();
  std::string_view shown = show_placeholder ? std::string_view(placeholder) : std::string_view(text);
  MultilineLayout fresh;
  fresh.placeholder = show_placeholder;
  fresh.lines = split_lines(shown, line_height(), w, font_size);
  layout = std::move(fresh);
  if (shown.size() <= kMultilineShapeWholeBytes) {
    for (std::size_t i = 0; i < layout->lines.size(); ++i) shaped_line(i, window);
  }
  float y = 0;
  for (LaidOutLine& line : layout->lines) {
    line.top = y;
    y += static_cast<float>(line.rows) * line_height();
  }
  layout->content_height = y;
}

LaidOutLine& MultilineInput::shaped_line(std::size_t index, Window& window) {
  LaidOutLine& line = layout->lines[index];
  if (line.shaped) return line;
  std::string_view shown = layout->placeholder ? std::string_view(placeholder) : std::string_view(text);
  const std::string_view slice = shown.substr(line.range.start, line.range.end - line.range.start);
  const Hsla colour = layout->placeholder ? palette.placeholder : palette.text;
  TextRunStyle plain;
  plain.color = colour;
  std::vector<TextRun> runs;
  if (marked_range && !layout->placeholder && marked_range->start < line.range.end &&
      line.range.start < marked_range->end) {
    const std::size_t before = marked_range->start > line.range.start ? marked_range->start - line.range.start : 0;
    const std::size_t marked_end = std::min(line.range.end, marked_range->end) - line.range.start;
    TextRunStyle underlined = plain;
    underlined.underline = true;
    if (before > 0) runs.push_back({before, plain});
    runs.push_back({marked_end - before, underlined});
    if (marked_end < slice.size()) runs.push_back({slice.size() - marked_end, plain});
  } else {
    runs.push_back({slice.size(), plain});
  }
  line.shaped = window.app().text_system().shape(slice, runs, line_style(window), wrap_width.value_or(1));
  const std::size_t rows = line.shaped ? std::max<std::size_t>(1, line.shaped->lines().size()) : 0;
  if (rows != line.rows) {
    // An estimate was corrected: the lines below move.
    const float shift = (static_cast<float>(rows) - static_cast<float>(line.rows)) * line_height();
    line.rows = rows;
    for (std::size_t i = index + 1; i < layout->lines.size(); ++i) layout->lines[i].top += shift;
    layout->content_height += shift;
  }
  return line;
}

std::size_t MultilineInput::line_index_of(std::size_t offset) const {
  const auto& lines = layout->lines;
  auto it = std::lower_bound(lines.begin(), lines.end(), offset,
                             [](const LaidOutLine& l, std::size_t p) { return l.range.end < p; });
  if (it == lines.end()) return lines.size() - 1;
  return static_cast<std::size_t>(it - lines.begin());
}

std::size_t MultilineInput::line_index_at_y(float y) const {
  const auto& lines = layout->lines;
  const float lh = line_height();
  auto it = std::upper_bound(lines.begin(), lines.end(), y, [lh](float v, const LaidOutLine& l) {
    return l.top + static_cast<float>(l.rows) * lh > v;
  });
  if (it == lines.end()) return lines.size() - 1;
  return static_cast<std::size_t>(it - lines.begin());
}

Point MultilineInput::position_of(std::size_t offset, Window& window) {
  if (!layout || layout->lines.empty()) return {};
  LaidOutLine& line = shaped_line(line_index_of(offset), window);
  const std::size_t length = line.range.end - line.range.start;
  const std::size_t within = std::min(offset > line.range.start ? offset - line.range.start : 0, length);
  if (!line.shaped) return {0, line.top};
  const Point p = line.shaped->position_for_index(within);
  return {p.x, p.y + line.top};
}

std::size_t MultilineInput::hit_test(Point point, Window& window) {
  if (!layout || !last_bounds || layout->lines.empty()) return 0;
  const float y = point.y - last_bounds->origin.y + scroll_top;
  LaidOutLine& line = shaped_line(line_index_at_y(y), window);
  const std::size_t length = line.range.end - line.range.start;
  std::size_t within = 0;
  if (line.shaped) within = line.shaped->index_for_point({point.x - last_bounds->origin.x, std::max(y - line.top, 0.0f)});
  return clamp_to_char_boundary(text, line.range.start + std::min(within, length));
}

void MultilineInput::scroll_caret_into_view(float visible, Window& window) {
  if (!layout) return;
  const float lh = line_height();
  if (scroll_to_caret) {
    const float y = position_of(caret(), window).y;
    if (y < scroll_top) {
      scroll_top = y;
    } else if (y + lh > scroll_top + visible) {
      scroll_top = y + lh - visible;
    }
  }
  scroll_top = std::min(std::max(scroll_top, 0.0f), std::max(layout->content_height - visible, 0.0f));
}

void MultilineInput::apply_auto_height() {
  if (!auto_height) return;
  const auto [min, max] = *auto_height;
  if (text.empty()) {
    height = min;
    return;
  }
  const float content = layout ? layout->content_height : 0;
  height = std::min(std::max(content + 4, min), max);
}

// ---- the platform text-input interface ----

std::optional<SelectedTextRange> MultilineInput::selected_text_range(Window&, Context<MultilineInput>&) {
  return SelectedTextRange{input_text_range(text, selected_range), selection_reversed};
}

std::optional<Utf16Range> MultilineInput::marked_text_range(Window&, Context<MultilineInput>&) {
  if (!marked_range) return std::nullopt;
  return input_text_range(text, *marked_range);
}

std::optional<TextForRange> MultilineInput::text_for_range(Utf16Range range, Window&, Context<MultilineInput>&) {
  const ByteRange bytes = utf16_range_to_byte_range(text, range);
  return TextForRange{text.substr(bytes.start, bytes.end - bytes.start), input_text_range(text, bytes)};
}

void MultilineInput::replace_text_in_range(std::optional<Utf16Range> range, std::string_view t, Window&,
                                           Context<MultilineInput>& cx) {
  replace(range, t, cx);
}

void MultilineInput::replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view t,
                                                    std::optional<Utf16Range> selected, Window&,
                                                    Context<MultilineInput>& cx) {
  replace_and_mark(range, t, selected, cx);
}

void MultilineInput::unmark_text(Window&, Context<MultilineInput>& cx) {
  marked_range.reset();
  text_changed(cx);
}

std::optional<Bounds> MultilineInput::bounds_for_range(Utf16Range range, Bounds b, Window& window,
                                                       Context<MultilineInput>&) {
  const ByteRange bytes = utf16_range_to_byte_range(text, range);
  layout_at(b.size.width, window);
  if (!layout) return std::nullopt;
  scroll_caret_into_view(b.size.height, window);
  const Point ps = position_of(bytes.start, window);
  const Point pe = position_of(bytes.end, window);
  const float lh = line_height();
  const float width = (ps.y == pe.y && pe.x - ps.x > 1) ? pe.x - ps.x : 1.0f;
  const float max_x = std::max(b.origin.x, b.origin.x + b.size.width - 1);
  const float max_y = std::max(b.origin.y, b.origin.y + b.size.height - lh);
  const float x = std::clamp(b.origin.x + ps.x, b.origin.x, max_x);
  const float y = std::clamp(b.origin.y + ps.y - scroll_top, b.origin.y, max_y);
  return Bounds{{x, y}, {std::min(width, b.size.width), std::min(lh, b.size.height)}};
}

std::optional<std::size_t> MultilineInput::character_index_for_point(Point point, Window& window,
                                                                     Context<MultilineInput>&) {
  if (!last_bounds) return std::nullopt;
  return utf16_offset_of(text, hit_test(point, window));
}

}  // namespace vantrell::ui
