#include "ui/toolkit/input.h"

#include <algorithm>
#include <cmath>

#include "core/base/text.h"
#include "ui/framework/grapheme.h"

namespace vantrell::ui {

namespace {

constexpr std::string_view kPlaceholderZh = "搜索剪贴板";
constexpr std::string_view kPlaceholderEn = "Search clipboard";
// Grapheme clusters are looked for within this distance of an offset.
constexpr std::size_t kClusterReach = 1024;
// A press that moves farther than this becomes a window move.
constexpr float kWindowDragThreshold = 2.0f;

bool plain_key(const KeyDownEvent& e) { return !e.keystroke.modifiers.any(); }

}  // namespace

// ---- boundaries near an offset ----

std::size_t previous_boundary_near(std::string_view text, std::size_t offset) {
  offset = clamp_to_char_boundary(text, offset);
  if (offset == 0) return 0;
  const std::size_t from = offset > kClusterReach ? text::floor_char_boundary(text, offset - kClusterReach) : 0;
  const std::size_t to = std::min(text.size(), offset + 64);
  const std::size_t local_end = text::floor_char_boundary(text, to);
  return from + previous_grapheme_boundary(text.substr(from, local_end - from), offset - from);
}

std::size_t next_boundary_near(std::string_view text, std::size_t offset) {
  offset = clamp_to_char_boundary(text, offset);
  if (offset >= text.size()) return text.size();
  const std::size_t from = offset > 64 ? text::floor_char_boundary(text, offset - 64) : 0;
  const std::size_t to = text::floor_char_boundary(text, std::min(text.size(), offset + kClusterReach));
  const std::size_t local_end = to > offset ? to : text.size();
  const std::size_t next = next_grapheme_boundary(text.substr(from, local_end - from), offset - from);
  return from + next;
}

// ---- the shaped stretch ----

float SearchInputShape::width() const { return shaped ? shaped->size().width : 0; }

float SearchInputShape::x_for(std::size_t offset) const {
  if (!shaped || offset <= base) return 0;
  if (offset >= end) return width();
  return shaped->x_for_index(offset - base);
}

std::size_t SearchInputShape::offset_for_x(float x) const {
  if (!shaped) return base;
  return base + shaped->index_for_x(x);
}

// ---- construction and owner operations ----

SearchInput::SearchInput(App& app, bool chinese_ui)
    : placeholder(chinese_ui ? kPlaceholderZh : kPlaceholderEn), focus_handle(app.focus_handle()) {
  (void)add_key_bindings(app.keymap(), search_input_key_bindings());
}

void SearchInput::set_text(std::string_view new_text, Context<SearchInput>& cx) {
  text = to_single_line(new_text);
  selected_range = {text.size(), text.size()};
  selection_reversed = false;
  marked_range.reset();
  cached_line.reset();
  committed_text = text;
  cx.notify();
}

void SearchInput::move_to(std::size_t offset) {
  const std::size_t p = clamp_to_char_boundary(text, offset);
  selected_range = {p, p};
  selection_reversed = false;
}

void SearchInput::select_to(std::size_t offset) {
  const std::size_t p = clamp_to_char_boundary(text, offset);
  const std::size_t anchor = selection_reversed ? selected_range.end : selected_range.start;
  selected_range = {std::min(anchor, p), std::max(anchor, p)};
  selection_reversed = p < anchor;
}

void SearchInput::announce(Context<SearchInput>& cx) {
  if (text != committed_text) {
    committed_text = text;
    ++counters.changed_events;
    cx.emit(SearchInputEvent{SearchInputEvent::Kind::Changed, text});
  }
  cx.notify();
}

void SearchInput::replace(std::optional<Utf16Range> range, std::string_view inserted, Context<SearchInput>& cx) {
  if (read_only) return;
  if (composing()) ++(inserted.empty() ? counters.composition_cancels : counters.composition_commits);
  const std::string flat = to_single_line(inserted);
  const ByteRange target = range ? utf16_range_to_byte_range(text, *range)
                                 : (marked_range ? *marked_range : selected_range);
  text.replace(target.start, target.end - target.start, flat);
  move_to(target.start + flat.size());
  marked_range.reset();
  cached_line.reset();
  announce(cx);
}

void SearchInput::replace_and_mark(std::optional<Utf16Range> range, std::string_view inserted,
                                   std::optional<Utf16Range> selected, Context<SearchInput>& cx) {
  if (read_only) return;
  ++counters.composition_updates;
  const std::string flat = to_single_line(inserted);
  const ByteRange target = range ? utf16_range_to_byte_range(text, *range)
                                 : (marked_range ? *marked_range : selected_range);
  const ByteRange within = selected ? utf16_range_to_byte_range(flat, *selected) : ByteRange{flat.size(), flat.size()};
  text.replace(target.start, target.end - target.start, flat);
  selected_range = {target.start + within.start, target.start + within.end};
  selection_reversed = false;
  marked_range = flat.empty() ? std::nullopt : std::optional(ByteRange{target.start, target.start + flat.size()});
  cached_line.reset();
  cx.notify();
}

void SearchInput::submit(Context<SearchInput>& cx) {
  if (composing()) return;
  ++counters.submit_events;
  cx.emit(SearchInputEvent{SearchInputEvent::Kind::Submit, {}});
}

void SearchInput::escape(Context<SearchInput>& cx) {
  if (composing()) return;
  ++counters.escape_events;
  cx.emit(SearchInputEvent{SearchInputEvent::Kind::Escape, {}});
}

void SearchInput::handle_key_down(const KeyDownEvent& event, Window& window, Context<SearchInput>& cx) {
  const std::string& key = event.keystroke.key;
  if ((key != "enter" && key != "escape") || !plain_key(event)) return;
  window.stop_propagation();
  const bool enter = key == "enter";
  if (event.is_held) {
    ++(enter ? counters.held_enter_keys_suppressed : counters.held_escape_keys_suppressed);
    return;
  }
  if (enter) {
    submit(cx);
  } else {
    escape(cx);
  }
}

std::size_t SearchInput::offset_under_x(float x) const {
  if (!last_bounds || !cached_line || text.empty()) return 0;
  return clamp_to_char_boundary(text, cached_line->offset_for_x(x - last_bounds->origin.x + scroll_x));
}

void SearchInput::handle_mouse_down(const MouseDownEvent& event, Window& window, Context<SearchInput>& cx) {
  if (event.button != MouseButton::Left) return;
  drag_armed = window_drag_enabled && event.click_count == 1 && !event.modifiers.any() && !composing();
  if (drag_armed) drag_press_position = event.position;
  window.focus(focus_handle);
  window.stop_propagation();
  if (composing()) return;
  selecting = true;
  if (event.click_count >= 2) {
    selected_range = {0, text.size()};
    selection_reversed = false;
    selecting = false;
    if (clear_on_double_click && !read_only) replace(std::nullopt, "", cx);
  } else if (event.modifiers.shift) {
    select_to(offset_under_x(event.position.x));
  } else {
    move_to(offset_under_x(event.position.x));
  }
  cx.notify();
}

void SearchInput::handle_mouse_move(const MouseMoveEvent& event, Window&, Context<SearchInput>& cx) {
  if (drag_armed || !selecting || event.pressed_button != MouseButton::Left) return;
  select_to(offset_under_x(event.position.x));
  cx.notify();
}

// ---- the platform text-input interface ----

std::optional<SelectedTextRange> SearchInput::selected_text_range(Window&, Context<SearchInput>&) {
  return SelectedTextRange{input_text_range(text, selected_range), selection_reversed};
}

std::optional<Utf16Range> SearchInput::marked_text_range(Window&, Context<SearchInput>&) {
  if (!marked_range) return std::nullopt;
  return input_text_range(text, *marked_range);
}

std::optional<TextForRange> SearchInput::text_for_range(Utf16Range range, Window&, Context<SearchInput>&) {
  const ByteRange bytes = utf16_range_to_byte_range(text, range);
  return TextForRange{text.substr(bytes.start, bytes.end - bytes.start), input_text_range(text, bytes)};
}

void SearchInput::replace_text_in_range(std::optional<Utf16Range> range, std::string_view t, Window&,
                                        Context<SearchInput>& cx) {
  replace(range, t, cx);
}

void SearchInput::replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view t,
                                                 std::optional<Utf16Range> selected, Window&,
                                                 Context<SearchInput>& cx) {
  replace_and_mark(range, t, selected, cx);
}

void SearchInput::unmark_text(Window&, Context<SearchInput>& cx) {
  if (read_only) return;
  if (composing()) ++counters.composition_commits;
  marked_range.reset();
  announce(cx);
}

std::optional<Bounds> SearchInput::bounds_for_range(Utf16Range range, Bounds b, Window& window,
                                                    Context<SearchInput>&) {
  ++counters.candidate_bounds_requests;
  if (!cached_line) cached_line = shape_line(window, palette.text);
  scroll_x = scroll_for(cached_line->x_for(caret()), cached_line->width(), b);
  const ByteRange bytes = utf16_range_to_byte_range(text, range);
  const float left = b.origin.x;
  float x0 = left + cached_line->x_for(bytes.start) - scroll_x;
  x0 = std::clamp(x0, left, std::max(left, left + b.size.width - 1));
  float x1 = left + cached_line->x_for(bytes.end) - scroll_x;
  x1 = std::max(std::min(std::max(x1, x0), left + b.size.width), x0 + 1);
  candidate_bounds = Bounds{{x0, b.origin.y}, {x1 - x0, b.size.height}};
  return candidate_bounds;
}

std::optional<std::size_t> SearchInput::character_index_for_point(Point point, Window&, Context<SearchInput>&) {
  if (!last_bounds || !cached_line) return std::nullopt;
  if (text.empty()) return 0;
  return utf16_offset_of(text, offset_under_x(point.x));
}

// ---- shaping and scrolling ----

SearchInputShape SearchInput::shape_line(Window& window, std::optional<Hsla> color) const {
  const bool show_placeholder = text.empty();
  std::string_view shown = show_placeholder ? std::string_view(placeholder) : std::string_view(text);
  SearchInputShape shape;
  shape.base = 0;
  shape.end = shown.size();
  if (shown.size() > kSearchInputShapeWholeBytes) {
    // Keep the previous stretch while the caret stays in its middle half;
    // otherwise centre a new one on the caret.
    const std::size_t c = caret();
    const std::size_t quarter = kSearchInputStretchBytes / 4;
    std::size_t base = c > 2 * quarter ? c - 2 * quarter : 0;
    if (cached_line && cached_line->end - cached_line->base == kSearchInputStretchBytes &&
        c >= cached_line->base + quarter && c + quarter <= cached_line->end) {
      base = cached_line->base;
    }
    base = text::floor_char_boundary(shown, std::min(base, shown.size() - kSearchInputStretchBytes));
    shape.base = base;
    shape.end = text::floor_char_boundary(shown, std::min(shown.size(), base + kSearchInputStretchBytes));
  }
  const std::string_view slice = shown.substr(shape.base, shape.end - shape.base);
  std::vector<TextRun> runs;
  const Hsla run_color = show_placeholder ? palette.placeholder : color.value_or(palette.text);
  if (marked_range && !show_placeholder) {
    const std::size_t ms = std::clamp(marked_range->start, shape.base, shape.end) - shape.base;
    const std::size_t me = std::clamp(marked_range->end, shape.base, shape.end) - shape.base;
    TextRunStyle plain;
    plain.color = run_color;
    TextRunStyle marked = plain;
    marked.underline = true;
    if (ms > 0) runs.push_back({ms, plain});
    runs.push_back({me - ms, marked});
    if (me < slice.size()) runs.push_back({slice.size() - me, plain});
  } else {
    TextRunStyle plain;
    plain.color = run_color;
    runs.push_back({slice.size(), plain});
  }
  TextStyle style = window.text_style();
  style.font_size = font_size;
  style.color = run_color;
  shape.shaped = window.app().text_system().shape(slice, runs, style, std::nullopt);
  return shape;
}

float SearchInput::scroll_for(float caret_x, float line_width, Bounds bounds) const {
  float visible = bounds.size.width - 2;
  if (!(visible > 0)) visible = 0;
  if (!(line_width > visible)) return 0;
  float s = scroll_x;
  if (caret_x < scroll_x) {
    s = caret_x;
  } else if (caret_x > scroll_x + visible) {
    s = caret_x - visible;
  }
  return std::min(std::max(line_width - visible, 0.0f), std::max(s, 0.0f));
}

// ---- rendering ----

namespace {

struct LinePaint {
  SearchInputShape shape;
  float offset = 0;
  Hsla color;
  std::optional<Bounds> selection;
  std::optional<Bounds> caret;
  bool focused = false;
};

}  // namespace

AnyElement SearchInput::render(Window&, Context<SearchInput>& cx) {
  Entity<SearchInput> self = cx.entity();
  WeakEntity<SearchInput> weak = cx.weak_entity();
  const float line_height = font_size + 4;
  auto act = [&](auto f) { return cx.listener([f](SearchInput& in, const auto&, Window& w, auto& c) { f(in, w, c); }); };
  auto nav = [&](auto f) {
    return act([f](SearchInput& in, Window&, Context<SearchInput>& c) {
      if (in.composing()) return;
      f(in);
      c.notify();
    });
  };
  auto edit = [&](auto f) {
    return act([f](SearchInput& in, Window& w, Context<SearchInput>& c) {
      if (in.read_only || in.composing()) return;
      f(in, w, c);
    });
  };
  auto delete_toward = [](bool forward) {
    return [forward](SearchInput& in, Window&, Context<SearchInput>& c) {
      if (in.selected_range.empty()) {
        in.select_to(forward ? next_boundary_near(in.text, in.caret()) : previous_boundary_near(in.text, in.caret()));
      }
      in.replace(std::nullopt, "", c);
    };
  };
  auto copy = [](SearchInput& in, Window& w) {
    if (in.selected_range.empty()) return;
    const ByteRange r = in.selected_range;
    (void)w.app().write_text_to_clipboard(std::string_view(in.text).substr(r.start, r.end - r.start));
  };

  const FocusHandle focus = focus_handle;
  Canvas line = canvas<LinePaint>(
      [self](Bounds b, Window& w, App& app) {
        LinePaint p;
        self.update(app, [&](SearchInput& in, Context<SearchInput>&) {
          p.color = in.text.empty() ? in.palette.placeholder : in.palette.text;
          p.shape = in.shape_line(w, std::nullopt);
          const float caret_x = in.text.empty() ? 0 : p.shape.x_for(in.caret());
          p.offset = in.text.empty() ? 0 : in.scroll_for(caret_x, p.shape.width(), b);
          p.focused = in.focus_handle.is_focused(w);
          if (p.focused && !in.selected_range.empty()) {
            const float x0 = p.shape.x_for(in.selected_range.start);
            const float x1 = p.shape.x_for(in.selected_range.end);
            p.selection = Bounds{{b.origin.x - p.offset + x0, b.origin.y}, {x1 - x0, b.size.height}};
          } else if (p.focused) {
            p.caret = Bounds{{b.origin.x - p.offset + caret_x, b.origin.y}, {1, b.size.height}};
          }
        });
        return p;
      },
      [self, weak, focus](Bounds b, LinePaint& p, Window& w, App& app) {
        self.update(app, [&](SearchInput& in, Context<SearchInput>&) {
          if (in.window_drag_enabled) {
            w.on_mouse_event<MouseMoveEvent>([weak](const MouseMoveEvent& e, DispatchPhase phase, Window& win, App& a) {
              if (phase != DispatchPhase::Capture) return;
              weak.update(a, [&](SearchInput& s, Context<SearchInput>& c) {
                if (s.composing()) {
                  s.drag_armed = s.selecting = false;
                } else if (e.pressed_button != MouseButton::Left) {
                  s.drag_armed = false;
                } else if (s.drag_armed && std::hypot(e.position.x - s.drag_press_position.x,
                                                      e.position.y - s.drag_press_position.y) > kWindowDragThreshold) {
                  s.drag_armed = s.selecting = false;
                  ++s.counters.window_drag_requests;
                  c.emit(SearchInputDragRequest{s.drag_press_position});
                  win.stop_propagation();
                }
              });
            });
            w.on_mouse_event<MouseDownEvent>([weak](const MouseDownEvent&, DispatchPhase phase, Window&, App& a) {
              if (phase != DispatchPhase::Capture) return;
              weak.update(a, [](SearchInput& s, Context<SearchInput>&) { s.drag_armed = s.selecting = false; });
            });
            w.on_mouse_event<MouseUpEvent>([weak](const MouseUpEvent& e, DispatchPhase phase, Window&, App& a) {
              if (phase != DispatchPhase::Capture || e.button != MouseButton::Left) return;
              weak.update(a, [](SearchInput& s, Context<SearchInput>&) { s.drag_armed = s.selecting = false; });
            });
          }
          if (p.focused) w.handle_input(focus, entity_input_handler(self, b));
          w.push_content_mask(b);
          if (p.selection) w.paint_quad(QuadCmd{*p.selection, in.palette.selection, {}, {}, {}});
          if (p.shape.shaped) {
            p.shape.shaped->paint(w.display_list(), {b.origin.x - p.offset, b.origin.y}, p.shape.width(),
                                  TextAlign::Left, 0, p.color);
          }
          if (p.caret) w.paint_quad(QuadCmd{*p.caret, in.palette.caret, {}, {}, {}});
          w.pop_content_mask();
          in.cached_line = p.shape;
          in.last_bounds = b;
          in.scroll_x = p.offset;
        });
      });
  line.w_full().h(std::round(line_height));

  return div()
      .flex_row()
      .items_center()
      .flex_1()
      .h(height)
      .padding_x(padding_x)
      .bg(palette.background)
      .text_color(palette.text)
      .text_size(font_size)
      .line_height(px(line_height))
      .overflow_hidden()
      .cursor(CursorStyle::IBeam)
      .key_context(kSearchInputContext)
      .track_focus(focus_handle)
      .on_action<clip_search_input::Left>(nav([](SearchInput& in) {
        in.move_to(in.selected_range.empty() ? previous_boundary_near(in.text, in.caret()) : in.selected_range.start);
      }))
      .on_action<clip_search_input::Right>(nav([](SearchInput& in) {
        in.move_to(in.selected_range.empty() ? next_boundary_near(in.text, in.caret()) : in.selected_range.end);
      }))
      .on_action<clip_search_input::SelectLeft>(
          nav([](SearchInput& in) { in.select_to(previous_boundary_near(in.text, in.caret())); }))
      .on_action<clip_search_input::SelectRight>(
          nav([](SearchInput& in) { in.select_to(next_boundary_near(in.text, in.caret())); }))
      .on_action<clip_search_input::Home>(nav([](SearchInput& in) { in.move_to(0); }))
      .on_action<clip_search_input::End>(nav([](SearchInput& in) { in.move_to(in.text.size()); }))
      .on_action<clip_search_input::SelectHome>(nav([](SearchInput& in) { in.select_to(0); }))
      .on_action<clip_search_input::SelectEnd>(nav([](SearchInput& in) { in.select_to(in.text.size()); }))
      .on_action<clip_search_input::SelectAll>(nav([](SearchInput& in) {
        in.selected_range = {0, in.text.size()};
        in.selection_reversed = false;
      }))
      .on_action<clip_search_input::Backspace>(edit(delete_toward(false)))
      .on_action<clip_search_input::Delete>(edit(delete_toward(true)))
      .on_action<clip_search_input::Copy>(act([copy](SearchInput& in, Window& w, Context<SearchInput>&) { copy(in, w); }))
      .on_action<clip_search_input::Cut>(edit([copy](SearchInput& in, Window& w, Context<SearchInput>& c) {
        if (in.selected_range.empty()) return;
        copy(in, w);
        in.replace(std::nullopt, "", c);
      }))
      .on_action<clip_search_input::Paste>(edit([](SearchInput& in, Window& w, Context<SearchInput>& c) {
        if (auto pasted = w.app().read_text_from_clipboard()) in.replace(std::nullopt, *pasted, c);
      }))
      .on_action<clip_search_input::Submit>(act([](SearchInput& in, Window&, Context<SearchInput>& c) { in.submit(c); }))
      .on_action<clip_search_input::Escape>(act([](SearchInput& in, Window&, Context<SearchInput>& c) { in.escape(c); }))
      .on_key_down(cx.listener([](SearchInput& in, const KeyDownEvent& e, Window& w, Context<SearchInput>& c) {
        in.handle_key_down(e, w, c);
      }))
      .on_mouse_down(MouseButton::Left,
                     cx.listener([](SearchInput& in, const MouseDownEvent& e, Window& w, Context<SearchInput>& c) {
                       in.handle_mouse_down(e, w, c);
                     }))
      .on_mouse_move(cx.listener([](SearchInput& in, const MouseMoveEvent& e, Window& w, Context<SearchInput>& c) {
        in.handle_mouse_move(e, w, c);
      }))
      .on_mouse_up(MouseButton::Left, cx.listener([](SearchInput& in, const MouseUpEvent&, Window&, auto&) {
                     in.selecting = in.drag_armed = false;
                   }))
      .on_mouse_up_out(MouseButton::Left, cx.listener([](SearchInput& in, const MouseUpEvent&, Window&, auto&) {
                         in.selecting = in.drag_armed = false;
                       }))
      .child(line);
}

// ---- snapshot ----

json::Value search_input_snapshot(const SearchInput& in) {
  auto utf16_pair = [&](ByteRange r) {
    const Utf16Range u = input_text_range(in.text, r);
    json::Array a;
    a.push_back(json::Value(static_cast<std::uint64_t>(u.start)));
    a.push_back(json::Value(static_cast<std::uint64_t>(u.end)));
    return json::Value(std::move(a));
  };
  auto number = [](std::uint64_t n) { return json::Value(n); };
  auto finite_or_null = [](float f) { return std::isfinite(f) ? json::Value(static_cast<double>(f)) : json::Value(); };
  json::Object o;
  o.push_back("displayedText", json::Value(in.text));
  o.push_back("committedText", json::Value(in.committed_text));
  o.push_back("selectionUtf16", utf16_pair(in.selected_range));
  o.push_back("selectionReversed", json::Value(in.selection_reversed));
  o.push_back("markedRangeUtf16", in.marked_range ? utf16_pair(*in.marked_range) : json::Value());
  const SearchInputCounters& k = in.counters;
  o.push_back("compositionUpdates", number(k.composition_updates));
  o.push_back("compositionCommits", number(k.composition_commits));
  o.push_back("compositionCancels", number(k.composition_cancels));
  o.push_back("changedEvents", number(k.changed_events));
  o.push_back("submitEvents", number(k.submit_events));
  o.push_back("escapeEvents", number(k.escape_events));
  o.push_back("candidateBoundsRequests", number(k.candidate_bounds_requests));
  o.push_back("heldEnterKeysSuppressed", number(k.held_enter_keys_suppressed));
  o.push_back("heldEscapeKeysSuppressed", number(k.held_escape_keys_suppressed));
  o.push_back("windowDragEnabled", json::Value(in.window_drag_enabled));
  o.push_back("windowDragRequests", number(k.window_drag_requests));
  if (in.candidate_bounds) {
    const Bounds& b = *in.candidate_bounds;
    json::Object cb;
    cb.push_back("x", finite_or_null(b.origin.x));
    cb.push_back("y", finite_or_null(b.origin.y));
    cb.push_back("width", finite_or_null(b.size.width));
    cb.push_back("height", finite_or_null(b.size.height));
    o.push_back("candidateBounds", json::Value(std::move(cb)));
  } else {
    o.push_back("candidateBounds", json::Value());
  }
  return json::Value(std::move(o));
}

}  // namespace vantrell::ui
