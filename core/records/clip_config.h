#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/records/clip_list_filter.h"

namespace vantrell {

// The settings of capture, of the history window and of pasting: the whole
// of `ClipConfig.json`, camelCase keys. A new value is the default record;
// every key may be missing on reading, and 24 fields also take a PascalCase
// key. Null unsets the six std::optional fields; three of them hold a value
// in the default record, the three colour and image fields do not.
struct ClipConfigDto {
  bool clip_monitor_on = true;
  bool using_number_key_to_paste = true;
  std::int32_t max_item_size = 100;
  std::int32_t non_pinned_item_count = 0;
  std::int32_t pinned_item_count = 0;
  bool allow_duplicate_copy = false;
  bool show_copy_message = false;
  std::string ui_theme_mode = "auto";
  std::string ui_language = "system";
  std::int32_t clip_list_execute_mode = 1;
  bool clip_list_separate_pinned_ui = false;
  std::optional<bool> auto_sort_after_paste = false;
  bool clip_list_image_hover_preview_enabled = false;
  std::int32_t clip_list_image_preview_max_height_px = 160;
  std::string clip_list_layout_density = "compact";
  std::string clip_list_display_mode = "standard";
  std::optional<std::string> clip_list_appearance_slot = "standard";
  bool clip_list_appearance_migrated = false;
  std::optional<ClipListCustomAppearanceDto> clip_list_custom_appearance = ClipListCustomAppearanceDto{};
  bool enable_edge_hide = true;
  std::string dismiss_behavior = "EdgeHide";
  bool enable_no_focus_mode = true;
  bool run_as_administrator = false;
  bool run_as_administrator_effective = false;
  bool process_elevated = false;
  bool is_debug_configuration = false;
  bool cold_start_elevation_suppressed = false;
  std::optional<std::string> window_background;
  std::optional<std::string> font_foreground;
  std::optional<std::string> window_background_image;
  std::int32_t window_background_blend = 70;
  bool window_background_frosted_glass = true;
  std::string black_list;
  bool clear_filter_while_hide = false;
  bool auto_scroll_to_top = true;
  bool auto_scroll_to_top_default_applied = false;
  std::uint32_t auto_scroll_to_top_idle_seconds = 60;
  bool collect_tovrask_steps = true;
  bool ignore_white_space = false;
  std::int32_t default_paste_delay = 0;
  bool plain_text_paste_by_default = false;
  bool standard_paste = false;
  bool use_win_v_shortcut = false;
  bool paste_with_new_line = false;
  std::int32_t split_lines_max_count = 500;
  std::string show_window_location = "MouseRightBottom";
  std::string show_window_location2 = "MouseRightBottom";
  std::string show_window_location3 = "NA";
  bool use_per_trigger_show_window_location = false;
  std::string font_family_string;
  std::string copy_toast_placement = "BottomRight";
  std::string clip_changed_action_id;
  std::string text_process_expression;
  std::string use_shift_insert_to_paste_proc;
  bool enable_vv_tab_text_instruction = false;
  bool do_not_remind_on_clear = false;

  friend bool operator==(const ClipConfigDto&, const ClipConfigDto&) = default;
};

ClipConfigDto default_clip_config();
// An object by key (keys and aliases exact), an array by position; any
// other value is "invalid type: ..., expected struct ClipConfigDto". Fields
// left out take the defaults, except `showWindowLocation`, which is then
// empty, and `clipListCustomAppearance`, which is then absent.
Result<ClipConfigDto> clip_config_from_value(const json::Value& value);
// All 56 camelCase keys in declaration order.
json::Value clip_config_to_value(const ClipConfigDto& config);

const json::RecordCodec<ClipConfigDto>& json_record_codec(std::type_identity<ClipConfigDto>);

}  // namespace vantrell
