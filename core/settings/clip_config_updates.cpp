#include "core/settings/clip_config_updates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/base/text.h"
#include "core/config/ui_language.h"
#include "core/model/dismiss_behavior.h"
#include "core/settings/clip_config_loader.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kMaxIdleSeconds = 86400;

// A whole JSON number that fits 32 bits; fractions, exponents and overflow
// give nothing.
std::optional<std::int32_t> whole_i32(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  auto number = value.as_i64();
  if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*number);
}

// Each setter applies one key when its value has the right type.
struct KeyReader {
  const json::Value& values;

  const json::Value* find(std::string_view camel, std::string_view pascal) const {
    return find_clip_setting(values, camel, pascal);
  }
  void flag(std::string_view camel, std::string_view pascal, bool& field) const {
    if (const json::Value* value = find(camel, pascal); value && value->is_bool()) field = *value->as_bool();
  }
  void flag(std::string_view camel, std::string_view pascal, std::optional<bool>& field) const {
    if (const json::Value* value = find(camel, pascal); value && value->is_bool()) field = *value->as_bool();
  }
  void number(std::string_view camel, std::string_view pascal, std::int32_t& field) const {
    const json::Value* value = find(camel, pascal);
    if (!value) return;
    if (auto number = whole_i32(*value)) field = *number;
  }
  void text(std::string_view camel, std::string_view pascal, std::string& field) const {
    if (const json::Value* value = find(camel, pascal); value && value->is_string()) field = *value->as_string();
  }
  const std::string* text_value(std::string_view camel, std::string_view pascal) const {
    const json::Value* value = find(camel, pascal);
    return value ? value->as_string() : nullptr;
  }
};

std::int32_t execute_mode_from_text(std::string_view text) {
  const std::string lower = text::ascii_lower(text);
  if (lower == "copythendoubleclickpaste") return 2;
  if (lower == "doubleclickonly") return 3;
  return 1;
}

void apply_execute_mode(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const json::Value* value = keys.find("clipListExecuteMode", "ClipListExecuteMode");
  if (!value) return;
  if (const std::string* text = value->as_string()) {
    config.clip_list_execute_mode = execute_mode_from_text(*text);
    return;
  }
  if (!value->is_number()) return;
  const std::optional<std::int64_t> number = value->as_i64();
  if (mode == ClipPatchMode::Request) {
    config.clip_list_execute_mode = number && (*number == 2 || *number == 3) ? static_cast<std::int32_t>(*number) : 1;
    return;
  }
  if (number) {
    config.clip_list_execute_mode = static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, 1, 3));
  } else if (value->as_u64()) {
    config.clip_list_execute_mode = 3;
  }
}

void apply_preview_height(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const json::Value* value = keys.find("clipListImagePreviewMaxHeightPx", "ClipListImagePreviewMaxHeightPx");
  if (!value || !value->is_number()) return;
  if (mode == ClipPatchMode::Form) {
    if (auto number = whole_i32(*value)) config.clip_list_image_preview_max_height_px = *number;
    return;
  }
  if (auto number = value->as_i64()) {
    config.clip_list_image_preview_max_height_px =
        *number <= 0 ? 160 : static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, 40, 640));
  } else if (value->as_u64()) {
    config.clip_list_image_preview_max_height_px = 640;
  }
}

std::string_view dismiss_behavior_name(DismissBehavior behavior) {
  switch (behavior) {
    case DismissBehavior::Hide:
      return "Hide";
    case DismissBehavior::Fold:
      return "Fold";
    case DismissBehavior::EdgeHide:
      break;
  }
  return "EdgeHide";
}

void apply_dismiss_behavior(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const std::string* text = keys.text_value("dismissBehavior", "DismissBehavior");
  if (!text) return;
  const std::optional<DismissBehavior> parsed = parse_dismiss_behavior(*text);
  if (mode == ClipPatchMode::Form) {
    config.dismiss_behavior = std::string(dismiss_behavior_name(parsed.value_or(DismissBehavior::EdgeHide)));
    return;
  }
  if (!parsed) return;
  config.dismiss_behavior = std::string(dismiss_behavior_name(*parsed));
  config.enable_edge_hide = *parsed == DismissBehavior::EdgeHide;
}

void apply_edge_hide(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const json::Value* value = keys.find("enableEdgeHide", "EnableEdgeHide");
  if (!value || !value->is_bool()) return;
  config.enable_edge_hide = *value->as_bool();
  if (mode == ClipPatchMode::Form) return;
  if (config.enable_edge_hide) {
    config.dismiss_behavior = "EdgeHide";
    return;
  }
  const std::optional<DismissBehavior> stored = parse_dismiss_behavior(config.dismiss_behavior);
  if (!stored || *stored == DismissBehavior::EdgeHide) config.dismiss_behavior = "Hide";
}

void apply_theme_mode(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const std::string* text = keys.text_value("uiThemeMode", "UiThemeMode");
  if (!text) return;
  config.ui_theme_mode = mode == ClipPatchMode::Request ? text::ascii_lower(normalize_theme_mode(*text)) : *text;
}

void apply_ui_language(ClipConfigDto& config, const KeyReader& keys) {
  if (const std::string* text = keys.text_value("uiLanguage", "UiLanguage")) {
    config.ui_language = std::string(ui_language_text(parse_ui_language(*text)));
  }
}

void apply_layout_density(ClipConfigDto& config, const KeyReader& keys, ClipPatchMode mode) {
  const std::string* text = keys.text_value("clipListLayoutDensity", "ClipListLayoutDensity");
  if (!text) return;
  if (mode == ClipPatchMode::Form) {
    config.clip_list_layout_density = *text;
  } else {
    config.clip_list_layout_density = text::equals_ascii_ci(*text, "relaxed") ? "relaxed" : "compact";
  }
}

void apply_text_process_expression(ClipConfigDto& config, const json::Value& values) {
  static constexpr std::array<std::string_view, 4> kKeys = {"textProcessExpresstion", "TextProcessExpresstion",
                                                            "textProcessExpression", "TextProcessExpression"};
  for (std::string_view key : kKeys) {
    const json::Value* value = values.find(key);
    if (value && value->is_string()) {
      config.text_process_expression = *value->as_string();
      return;
    }
  }
}

void apply_request_keys(ClipConfigDto& config, const json::Value& values) {
  const KeyReader keys{values};
  apply_auto_scroll_update(config, values);
  keys.flag("clipMonitorOn", "ClipMonitorOn", config.clip_monitor_on);
  keys.flag("allowDuplicateCopy", "AllowDuplicateCopy", config.allow_duplicate_copy);
  keys.flag("showCopyMessage", "ShowCopyMessage", config.show_copy_message);
  apply_execute_mode(config, keys, ClipPatchMode::Request);
  keys.flag("clipListSeparatePinnedUi", "ClipListSeparatePinnedUi", config.clip_list_separate_pinned_ui);
  keys.flag("autoSortAfterPaste", "AutoSortAfterPaste", config.auto_sort_after_paste);
  keys.flag("clipListImageHoverPreviewEnabled", "ClipListImageHoverPreviewEnabled",
            config.clip_list_image_hover_preview_enabled);
  apply_preview_height(config, keys, ClipPatchMode::Request);
  apply_layout_density(config, keys, ClipPatchMode::Request);
  apply_list_appearance_update(config, values);
  apply_dismiss_behavior(config, keys, ClipPatchMode::Request);
  apply_edge_hide(config, keys, ClipPatchMode::Request);
  keys.flag("enableNoFocusMode", "EnableNoFocusMode", config.enable_no_focus_mode);
  keys.flag("usingNumberKeyToPaste", "UsingNumberKeyToPaste", config.using_number_key_to_paste);
  apply_theme_mode(config, keys, ClipPatchMode::Request);
  apply_ui_language(config, keys);
}

void apply_form_keys(ClipConfigDto& config, const json::Value& values) {
  const KeyReader keys{values};
  keys.flag("clipMonitorOn", "ClipMonitorOn", config.clip_monitor_on);
  keys.number("maxItemSize", "MaxItemSize", config.max_item_size);
  keys.flag("allowDuplicateCopy", "AllowDuplicateCopy", config.allow_duplicate_copy);
  apply_dismiss_behavior(config, keys, ClipPatchMode::Form);
  apply_edge_hide(config, keys, ClipPatchMode::Form);
  keys.flag("enableNoFocusMode", "EnableNoFocusMode", config.enable_no_focus_mode);
  apply_theme_mode(config, keys, ClipPatchMode::Form);
  apply_ui_language(config, keys);
  apply_list_appearance_update(config, values);
  keys.flag("usingNumberKeyToPaste", "UsingNumberKeyToPaste", config.using_number_key_to_paste);
  keys.flag("showCopyMessage", "ShowCopyMessage", config.show_copy_message);
  keys.text("blackList", "BlackList", config.black_list);
  keys.flag("clearFilterWhileHide", "ClearFilterWhileHide", config.clear_filter_while_hide);
  apply_auto_scroll_update(config, values);
  keys.flag("collectTovraskSteps", "CollectTovraskSteps", config.collect_tovrask_steps);
  keys.flag("ignoreWhiteSpace", "IgnoreWhiteSpace", config.ignore_white_space);
  keys.number("defaultPasteDelay", "DefaultPasteDelay", config.default_paste_delay);
  keys.flag("plainTextPasteByDefault", "PlainTextPasteByDefault", config.plain_text_paste_by_default);
  keys.flag("standardPaste", "StandardPaste", config.standard_paste);
  keys.flag("useWinVShortcut", "UseWinVShortcut", config.use_win_v_shortcut);
  keys.flag("pasteWithNewLine", "PasteWithNewLine", config.paste_with_new_line);
  keys.number("splitLinesMaxCount", "SplitLinesMaxCount", config.split_lines_max_count);
  if (const std::string* location = keys.text_value("showWindowLocation", "ShowWindowLocation")) {
    config.show_window_location = *location;
    normalize_show_window_locations(config);
  }
  keys.text("fontFamilyString", "FontFamilyString", config.font_family_string);
  if (const std::string* image = keys.text_value("windowBackgroundImage", "WindowBackgroundImage")) {
    config.window_background_image = image->empty() ? std::nullopt : std::optional<std::string>(*image);
  }
  keys.text("copyToastPlacement", "CopyToastPlacement", config.copy_toast_placement);
  keys.text("clipChangedActionId", "ClipChangedActionId", config.clip_changed_action_id);
  apply_text_process_expression(config, values);
  keys.text("useShiftInsertToPasteProc", "UseShiftInsertToPasteProc", config.use_shift_insert_to_paste_proc);
  keys.flag("enableVvTabTextInstruction", "EnableVvTabTextInstruction", config.enable_vv_tab_text_instruction);
  keys.flag("doNotRemindOnClear", "DoNotRemindOnClear", config.do_not_remind_on_clear);
  keys.flag("clipListSeparatePinnedUi", "ClipListSeparatePinnedUi", config.clip_list_separate_pinned_ui);
  keys.flag("autoSortAfterPaste", "AutoSortAfterPaste", config.auto_sort_after_paste);
  keys.flag("clipListImageHoverPreviewEnabled", "ClipListImageHoverPreviewEnabled",
            config.clip_list_image_hover_preview_enabled);
  apply_preview_height(config, keys, ClipPatchMode::Form);
  apply_layout_density(config, keys, ClipPatchMode::Form);
  apply_execute_mode(config, keys, ClipPatchMode::Form);
  config.max_item_size = std::max(config.max_item_size, 1);
}

bool is_known_hover_action(std::string_view name) {
  return name == "pin" || name == "edit" || name == "delete" || name == "primary" || name == "favorite";
}

void apply_custom_appearance_keys(ClipListCustomAppearanceDto& appearance, const json::Object& keys) {
  if (const json::Value* chrome = keys.find("chrome"); chrome && chrome->is_string()) {
    const std::string lower = text::ascii_lower(text::trim(*chrome->as_string()));
    appearance.chrome = lower == "flush" || lower == "hairline" ? lower : "rounded";
  }
  if (const json::Value* layout = keys.find("layout"); layout && layout->is_string()) {
    appearance.layout = normalize_list_layout(*layout->as_string());
  }
  if (const json::Value* show = keys.find("showProcess"); show && show->is_bool()) {
    appearance.show_process = *show->as_bool();
  }
  if (const json::Value* show = keys.find("showTime"); show && show->is_bool()) appearance.show_time = *show->as_bool();
  const json::Value* actions = keys.find("hoverActions");
  if (!actions || !actions->is_array()) return;
  std::vector<std::string> chosen;
  for (const json::Value& element : *actions->as_array()) {
    const std::string* name = element.as_string();
    if (!name) continue;
    std::string lower = text::ascii_lower(text::trim(*name));
    if (!is_known_hover_action(lower) || std::ranges::find(chosen, lower) != chosen.end()) continue;
    chosen.push_back(std::move(lower));
  }
  appearance.hover_actions = std::move(chosen);
}

}  // namespace

const json::Value* find_clip_setting(const json::Value& values, std::string_view camel, std::string_view pascal) {
  const json::Object* object = values.as_object();
  if (!object) return nullptr;
  if (const json::Value* value = object->find(camel)) return value;
  return object->find(pascal);
}

void apply_list_appearance_update(ClipConfigDto& config, const json::Value& values) {
  const json::Value* slot = find_clip_setting(values, "clipListAppearanceSlot", "ClipListAppearanceSlot");
  const std::string* slot_text = slot ? slot->as_string() : nullptr;
  if (!slot_text || text::is_blank(*slot_text)) {
    const json::Value* mode = find_clip_setting(values, "clipListDisplayMode", "ClipListDisplayMode");
    if (mode && mode->is_string()) config.clip_list_display_mode = normalize_list_layout(*mode->as_string());
    return;
  }
  const std::string lower = text::ascii_lower(text::trim(*slot_text));
  config.clip_list_appearance_slot = lower == "simple" || lower == "custom" ? lower : "standard";
  config.clip_list_appearance_migrated = true;
  const json::Value* custom = find_clip_setting(values, "clipListCustomAppearance", "ClipListCustomAppearance");
  if (custom) {
    ClipListCustomAppearanceDto appearance = config.clip_list_custom_appearance.value_or(ClipListCustomAppearanceDto{});
    if (const json::Object* keys = custom->as_object()) apply_custom_appearance_keys(appearance, *keys);
    config.clip_list_custom_appearance = std::move(appearance);
  }
  config.clip_list_display_mode = derive_list_display_mode(config);
}

void apply_auto_scroll_update(ClipConfigDto& config, const json::Value& values) {
  const json::Value* enabled = find_clip_setting(values, "autoScrollToTop", "AutoScrollToTop");
  if (enabled && enabled->is_bool()) config.auto_scroll_to_top = *enabled->as_bool();
  const json::Value* idle = find_clip_setting(values, "autoScrollToTopIdleSeconds", "AutoScrollToTopIdleSeconds");
  if (!idle || !idle->is_number()) return;
  if (auto number = idle->as_i64()) {
    config.auto_scroll_to_top_idle_seconds =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(*number, 1, kMaxIdleSeconds));
  } else if (auto big = idle->as_u64()) {
    config.auto_scroll_to_top_idle_seconds = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(*big, 1, kMaxIdleSeconds));
  }
}

std::string normalize_theme_mode(std::string_view text) {
  const std::string lower = text::ascii_lower(text::trim(text));
  if (lower == "light") return "Light";
  if (lower == "dark") return "Dark";
  if (lower == "custom") return "Custom";
  return "Auto";
}

std::string normalize_list_layout(std::string_view text) {
  return text::equals_ascii_ci(text::trim(text), "minimal") ? "minimal" : "standard";
}

std::string derive_list_display_mode(const ClipConfigDto& config) {
  const std::string_view slot = text::or_empty(config.clip_list_appearance_slot);
  if (slot == "simple") return "minimal";
  if (slot == "custom") {
    return config.clip_list_custom_appearance ? normalize_list_layout(config.clip_list_custom_appearance->layout)
                                              : "minimal";
  }
  return "standard";
}

void apply_clip_config_keys(ClipConfigDto& config, const json::Value& values, ClipPatchMode mode) {
  if (!values.is_object()) {
    if (mode == ClipPatchMode::Form) config.max_item_size = std::max(config.max_item_size, 1);
    return;
  }
  if (mode == ClipPatchMode::Request) {
    apply_request_keys(config, values);
  } else {
    apply_form_keys(config, values);
  }
}

}  // namespace vantrell
