#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "ui/framework/ui.h"
#include "ui/toolkit/input_palette.h"
#include "ui/toolkit/key_actions.h"
#include "ui/toolkit/text_ranges.h"

// The single-line text input: keyboard, mouse, clipboard and input-method
// editing of one line of plain text, scrolled sideways to keep the caret in
// view. Owners construct it in an entity, style its public fields, set its
// text, focus it and subscribe to its events.
namespace vantrell::ui {

struct SearchInputEvent {
  enum class Kind : std::uint8_t { Changed, Submit, Escape };
  Kind kind = Kind::Changed;
  std::string text;  // Changed: the whole new text
};

// A drag of the input that asks the owner to move the window.
struct SearchInputDragRequest {
  Point press_position;
};

struct SearchInputCounters {
  std::uint64_t window_drag_requests = 0;
  std::uint64_t composition_updates = 0;
  std::uint64_t composition_commits = 0;
  std::uint64_t composition_cancels = 0;
  std::uint64_t changed_events = 0;
  std::uint64_t submit_events = 0;
  std::uint64_t escape_events = 0;
  std::uint64_t candidate_bounds_requests = 0;
  std::uint64_t held_enter_keys_suppressed = 0;
  std::uint64_t held_escape_keys_suppressed = 0;
};

// The stretch of the line that was shaped. A long text is shaped only
// around the caret (a pasted item of many megabytes must not stall the
// window): offsets stay those of the whole text, x is measured from the
// stretch's start.
struct SearchInputShape {
  std::shared_ptr<const ShapedText> shaped;
  std::size_t base = 0;  // byte offset of the stretch in the displayed text
  std::size_t end = 0;

  float width() const;
  // x of the caret before `offset` (0 before the stretch, its width after).
  float x_for(std::size_t offset) const;
  // The offset closest to x.
  std::size_t offset_for_x(float x) const;
};

// Texts up to this size are shaped whole; longer ones in stretches of
// kSearchInputStretchBytes around the caret.
inline constexpr std::size_t kSearchInputShapeWholeBytes = 64 * 1024;
inline constexpr std::size_t kSearchInputStretchBytes = 16 * 1024;

class SearchInput {
 public:
  // Adds the input's key bindings to the app's keymap and picks the
  // placeholder by the UI language.
  SearchInput(App& app, bool chinese_ui);

  // Public fields the owner styles.
  std::string placeholder;
  InputPalette palette;
  float height = 28;
  float font_size = 13;
  float padding_x = 8;
  bool read_only = false;
  bool clear_on_double_click = true;
  bool window_drag_enabled = false;

  // State (read by owners and tests).
  std::string text;
  ByteRange selected_range;
  bool selection_reversed = false;
  std::optional<ByteRange> marked_range;
  float scroll_x = 0;
  std::string committed_text;
  std::optional<SearchInputShape> cached_line;
  std::optional<Bounds> last_bounds;
  std::optional<Bounds> candidate_bounds;
  bool selecting = false;
  bool drag_armed = false;
  Point drag_press_position;
  FocusHandle focus_handle;
  SearchInputCounters counters;

  bool composing() const { return marked_range.has_value(); }
  std::size_t caret() const { return selection_reversed ? selected_range.start : selected_range.end; }

  // Owner operations.
  void set_text(std::string_view new_text, Context<SearchInput>& cx);

  // Edits (what the actions and the text-input interface do).
  void move_to(std::size_t offset);
  void select_to(std::size_t offset);
  void replace(std::optional<Utf16Range> range, std::string_view inserted, Context<SearchInput>& cx);
  void replace_and_mark(std::optional<Utf16Range> range, std::string_view inserted, std::optional<Utf16Range> selected,
                        Context<SearchInput>& cx);
  void submit(Context<SearchInput>& cx);
  void escape(Context<SearchInput>& cx);
  void handle_key_down(const KeyDownEvent& event, Window& window, Context<SearchInput>& cx);
  void handle_mouse_down(const MouseDownEvent& event, Window& window, Context<SearchInput>& cx);
  void handle_mouse_move(const MouseMoveEvent& event, Window& window, Context<SearchInput>& cx);

  // The platform text-input interface.
  std::optional<SelectedTextRange> selected_text_range(Window&, Context<SearchInput>&);
  std::optional<Utf16Range> marked_text_range(Window&, Context<SearchInput>&);
  std::optional<TextForRange> text_for_range(Utf16Range range, Window&, Context<SearchInput>&);
  void replace_text_in_range(std::optional<Utf16Range> range, std::string_view t, Window&, Context<SearchInput>& cx);
  void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view t,
                                      std::optional<Utf16Range> selected, Window&, Context<SearchInput>& cx);
  void unmark_text(Window&, Context<SearchInput>& cx);
  std::optional<Bounds> bounds_for_range(Utf16Range range, Bounds element, Window& window, Context<SearchInput>& cx);
  std::optional<std::size_t> character_index_for_point(Point point, Window&, Context<SearchInput>&);

  AnyElement render(Window& window, Context<SearchInput>& cx);

  // Shapes the stretch of the displayed text around the caret (framework
  // text system, current text style); used by the line and the bounds step.
  SearchInputShape shape_line(Window& window, std::optional<Hsla> color) const;
  // The scroll rule: the offset that keeps caret x `caret_x` visible.
  float scroll_for(float caret_x, float line_width, Bounds bounds) const;

 private:
  void announce(Context<SearchInput>& cx);
  std::size_t offset_under_x(float x) const;
};

// Sets the text from the owner: no event, caret at the end.
inline void set_search_input_text(SearchInput& input, std::string_view text, Context<SearchInput>& cx) {
  input.set_text(text, cx);
}

// The diagnostic snapshot the history view and the reopen window embed.
json::Value search_input_snapshot(const SearchInput& input);

// Previous and next grapheme boundaries, looked for only near `offset` so
// that a text of many megabytes costs no more than a short one.
std::size_t previous_boundary_near(std::string_view text, std::size_t offset);
std::size_t next_boundary_near(std::string_view text, std::size_t offset);

}  // namespace vantrell::ui
