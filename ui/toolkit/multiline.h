#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/framework/ui.h"
#include "ui/toolkit/input_palette.h"
#include "ui/toolkit/key_actions.h"
#include "ui/toolkit/text_ranges.h"

// The multi-line text input: a short plain text wrapped to its box, with
// caret, selection, clipboard keys, input-method composition, vertical
// scrolling after the wheel and the caret, an optional height that follows
// the content, and a paste the owner may take over. Owners construct it in
// an entity, style it, set its text, focus it and subscribe to its events.
namespace vantrell::ui {

struct MultilineInputEvent {
  enum class Kind : std::uint8_t { Changed, Save, Submit, Escape, PasteRequested };
  Kind kind = Kind::Changed;
  std::string text;           // Changed: the whole new text
  ByteRange selected_range;   // PasteRequested
  std::uint64_t revision = 0; // PasteRequested
};

// One logical line of the displayed text (or, in a very long text, one
// stretch of a very long logical line), wrapped at the layout's width.
struct LaidOutLine {
  std::shared_ptr<const ShapedText> shaped;  // none until shaped (long texts shape only what is needed)
  ByteRange range;                           // without its line break and a "\r" before it
  float top = 0;                             // first row, from the top of the content
  std::size_t rows = 1;                      // wrap boundaries + 1 (an estimate while unshaped)
};

struct MultilineLayout {
  std::vector<LaidOutLine> lines;
  float content_height = 0;
  bool placeholder = false;  // the lines refer to the placeholder
};

// The font of the window's text style that a layout was built with.
struct MultilineFont {
  std::string family;
  FontWeight weight = kFontNormal;
  bool italic = false;
  friend bool operator==(const MultilineFont&, const MultilineFont&) = default;
};

// Texts up to this size are shaped whole at each layout; longer ones only
// around what is shown and around the caret, in stretches of at most
// kMultilineStretchBytes, so that a pasted item of many megabytes does not
// stall the window.
inline constexpr std::size_t kMultilineShapeWholeBytes = 64 * 1024;
inline constexpr std::size_t kMultilineStretchBytes = 16 * 1024;

class MultilineInput {
 public:
  // Adds the input's key bindings to the app's keymap.
  explicit MultilineInput(App& app);

  // State (read by owners and tests).
  std::string text;
  ByteRange selected_range;
  bool selection_reversed = false;
  std::optional<ByteRange> marked_range;
  std::string placeholder;
  InputPalette palette;
  float height = 220;
  float font_size = 13;
  float padding_x = 8;
  std::optional<std::pair<float, float>> auto_height;
  std::optional<float> width_hint;
  std::optional<float> measured_width;
  std::optional<float> wrap_width;
  std::optional<MultilineFont> font;
  std::optional<MultilineLayout> layout;
  std::optional<Bounds> last_bounds;
  float scroll_top = 0;
  bool scroll_to_caret = true;
  bool selecting = false;
  bool read_only = false;
  bool owner_handles_paste = false;  // plain flags the owner sets
  bool submit_on_enter = false;
  std::string last_emitted_text;
  std::uint64_t revision = 0;
  FocusHandle focus_handle;

  // Owner operations; setters notify only on a change.
  void set_palette(const InputPalette& p, Context<MultilineInput>& cx);
  void set_metrics(float new_height, float new_font_size, float new_padding_x, Context<MultilineInput>& cx);
  void set_placeholder(std::string_view p, Context<MultilineInput>& cx);
  void set_auto_height(float min, float max, Context<MultilineInput>& cx);
  void set_read_only(bool flag, Context<MultilineInput>& cx);
  void set_text(std::string_view new_text, Context<MultilineInput>& cx);
  void sync_auto_height(float available_width, Window& window);
  // Inserts what the owner fetched after a PasteRequested, when nothing
  // changed since; false otherwise.
  bool paste_if_unchanged(const MultilineInputEvent& request, std::string_view pasted, Context<MultilineInput>& cx);

  float line_height() const { return auto_height ? 20.0f : font_size + 6; }
  bool composing() const { return marked_range.has_value(); }
  std::size_t caret() const { return selection_reversed ? selected_range.start : selected_range.end; }

  // Editing, as the actions and the text-input interface do it.
  void move_to(std::size_t offset);
  void select_to(std::size_t offset);
  void vertical_move(int direction, bool select, Window& window);
  std::size_t logical_line_start(std::size_t offset) const;
  std::size_t logical_line_end(std::size_t offset) const;
  void replace(std::optional<Utf16Range> range, std::string_view inserted, Context<MultilineInput>& cx);
  void replace_and_mark(std::optional<Utf16Range> range, std::string_view inserted, std::optional<Utf16Range> selected,
                        Context<MultilineInput>& cx);
  void handle_key_down(const KeyDownEvent& event, Window& window, Context<MultilineInput>& cx);
  void handle_mouse_down(const MouseDownEvent& event, Window& window, Context<MultilineInput>& cx);
  void handle_wheel(const ScrollWheelEvent& event, Window& window, Context<MultilineInput>& cx);

  // Layout and geometry.
  void layout_at(float width, Window& window);
  // Position of an offset (y from the top of the content).
  Point position_of(std::size_t offset, Window& window);
  std::size_t hit_test(Point window_point, Window& window);
  void scroll_caret_into_view(float visible_height, Window& window);
  void apply_auto_height();
  // Line `index` of the layout, shaped now if it was not yet.
  LaidOutLine& shaped_line(std::size_t index, Window& window);

  // The platform text-input interface.
  std::optional<SelectedTextRange> selected_text_range(Window&, Context<MultilineInput>&);
  std::optional<Utf16Range> marked_text_range(Window&, Context<MultilineInput>&);
  std::optional<TextForRange> text_for_range(Utf16Range range, Window&, Context<MultilineInput>&);
  void replace_text_in_range(std::optional<Utf16Range> range, std::string_view t, Window&,
                             Context<MultilineInput>& cx);
  void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view t,
                                      std::optional<Utf16Range> selected, Window&, Context<MultilineInput>& cx);
  void unmark_text(Window&, Context<MultilineInput>& cx);
  std::optional<Bounds> bounds_for_range(Utf16Range range, Bounds element, Window& window,
                                         Context<MultilineInput>& cx);
  std::optional<std::size_t> character_index_for_point(Point point, Window& window, Context<MultilineInput>&);

  AnyElement render(Window& window, Context<MultilineInput>& cx);

 private:
  void text_changed(Context<MultilineInput>& cx);
  void drop_layout() { layout.reset(); }
  std::size_t line_index_of(std::size_t offset) const;
  std::size_t line_index_at_y(float y) const;
  TextStyle line_style(Window& window) const;
};

// Index of the logical line that holds `offset` and the word (a run without
// white space) around it.
ByteRange word_around(std::string_view text, std::size_t offset);

}  // namespace vantrell::ui
