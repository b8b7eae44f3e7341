#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/base/clock.h"
#include "ui/framework/ui.h"
#include "ui/toolkit/design_tokens.h"
#include "ui/toolkit/motion.h"

// The overlay scrollbar of lists and scrolling containers: a thin rounded
// thumb at the right edge that fades in while the content scrolls or the
// pointer is over it, widens on hover, can be dragged, pages on a track
// click, and smooths whole-line wheel steps over lists.
namespace vantrell::ui {

// What a scrollbar scrolls: the framework's variable-height list, or an
// element with vertical overflow scrolling.
using ScrollTarget = std::variant<ListState, ScrollHandle>;

enum class ScrollTargetKind : std::uint8_t { Container, List };

struct ThumbGeometry {
  float track_length = 0;
  float max_scroll = 0;
  float position = 0;
  float viewport_length = 0;
  float thumb_length = 0;
  float thumb_offset = 0;
  ScrollTargetKind kind = ScrollTargetKind::List;
};

struct ScrollbarDrag {
  std::uint64_t generation = 0;
  std::size_t item_count = 0;  // list rows, or the container's children
  float grab_offset = 0;       // the pointer below the thumb's top when grabbed
  float viewport_width = 0;
  ThumbGeometry thumb;  // frozen while the drag lasts
};

enum class ListWheelPhase : std::uint8_t { Idle, Started, Running };

struct ListWheelAnimation {
  ListWheelPhase phase = ListWheelPhase::Idle;
  ListOffset scroll_top;  // after the last step
  SteadyTime step_time{};
  float pending = 0;  // positive downwards
};

// Kept by the view for as long as it lives, one per scrollbar; shared with
// the handlers the element installs.
struct ScrollbarState {
  std::optional<std::uint64_t> generation;
  ListWheelAnimation list_wheel;
  std::optional<float> last_position;
  std::optional<SteadyTime> last_activity;
  std::optional<SteadyTime> reveal_deadline;
  std::optional<ScrollbarDrag> drag;
  KindAnimatedValueMap animated_values;  // 0: hover emphasis, 1: visibility
  Bounds strip_bounds;
  std::optional<ThumbGeometry> thumb;
  bool thumb_hovered = false;
  bool strip_hovered = false;
  bool visible = false;
  bool list_wheel_step_scheduled = false;
};

using SharedScrollbarState = std::shared_ptr<ScrollbarState>;

struct ScrollbarStyle {
  Hsla color;
  ScrollbarTokens tokens;
  bool always_visible = false;
};

// Called after the scrollbar changed the scroll position or its animation.
using ScrollCallback = std::function<void(Window&, App&)>;

inline constexpr float kScrollbarMinThumb = 24;
inline constexpr float kWheelLinePixels = 33.333332f;  // 100/3 as a float
inline constexpr float kWheelMinLines = 0.999f;
inline constexpr float kScrollEpsilon = 1.1920929e-7f;

// The strip element; place it as a child of the positioned element that
// also holds the list or container. `generation` changes when the view
// replaces its content wholesale.
AnyElement paint_list_scrollbar(const SharedScrollbarState& state, std::string id, ScrollTarget target,
                                std::uint64_t generation, ScrollbarStyle style, ScrollCallback on_scroll);

bool is_dragging(const ScrollbarState& state);
// Ends a drag, forgets thumb hover and geometry, stops the list wheel and
// the animated values; generation, strip hover and visibility stay.
void reset_interaction(ScrollbarState& state);
// Forgets the thumb geometry (after splicing list rows).
void invalidate_geometry(ScrollbarState& state);

// The thumb for a track of `track_length`; none when nothing scrolls.
std::optional<ThumbGeometry> scroll_thumb_geometry(const ScrollTarget& target, float track_length);
// Scrolls the target to `position` (clamped); a list scrolled to within
// 0.5 px of its end goes to its last row.
void apply_scroll_position(const ScrollTarget& target, float position, float max_scroll);
// Moves a thumb drag to pointer y; false when there was no drag to follow.
bool drag_thumb_to(ScrollbarState& state, const ScrollTarget& target, std::uint64_t generation, float pointer_y,
                   bool button_held, bool end, SteadyTime now);

}  // namespace vantrell::ui
