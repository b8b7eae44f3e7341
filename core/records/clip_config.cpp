#include "core/records/clip_config.h"

namespace vantrell {

const json::RecordCodec<ClipConfigDto>& json_record_codec(std::type_identity<ClipConfigDto>) {
  using C = ClipConfigDto;
  using json::defaulted_field;
  static const json::RecordCodec<C> codec("ClipConfigDto", {
      defaulted_field("clipMonitorOn", &C::clip_monitor_on),
      defaulted_field("usingNumberKeyToPaste", &C::using_number_key_to_paste),
      defaulted_field("maxItemSize", &C::max_item_size),
      defaulted_field("nonPinnedItemCount", &C::non_pinned_item_count),
      defaulted_field("pinnedItemCount", &C::pinned_item_count),
      defaulted_field("allowDuplicateCopy", &C::allow_duplicate_copy),
      defaulted_field("showCopyMessage", &C::show_copy_message),
      defaulted_field("uiThemeMode", &C::ui_theme_mode),
      defaulted_field("uiLanguage", &C::ui_language).alias("UiLanguage"),
      defaulted_field("clipListExecuteMode", &C::clip_list_execute_mode),
      defaulted_field("clipListSeparatePinnedUi", &C::clip_list_separate_pinned_ui),
      defaulted_field("autoSortAfterPaste", &C::auto_sort_after_paste),
      defaulted_field("clipListImageHoverPreviewEnabled", &C::clip_list_image_hover_preview_enabled),
      defaulted_field("clipListImagePreviewMaxHeightPx", &C::clip_list_image_preview_max_height_px),
      defaulted_field("clipListLayoutDensity", &C::clip_list_layout_density),
      defaulted_field("clipListDisplayMode", &C::clip_list_display_mode),
      defaulted_field("clipListAppearanceSlot", &C::clip_list_appearance_slot),
      defaulted_field("clipListAppearanceMigrated", &C::clip_list_appearance_migrated),
      defaulted_field("clipListCustomAppearance", &C::clip_list_custom_appearance),
      defaulted_field("enableEdgeHide", &C::enable_edge_hide),
      defaulted_field("dismissBehavior", &C::dismiss_behavior),
      defaulted_field("enableNoFocusMode", &C::enable_no_focus_mode),
      defaulted_field("runAsAdministrator", &C::run_as_administrator),
      defaulted_field("runAsAdministratorEffective", &C::run_as_administrator_effective),
      defaulted_field("processElevated", &C::process_elevated),
      defaulted_field("isDebugConfiguration", &C::is_debug_configuration),
      defaulted_field("coldStartElevationSuppressed", &C::cold_start_elevation_suppressed),
      defaulted_field("windowBackground", &C::window_background),
      defaulted_field("fontForeground", &C::font_foreground),
      defaulted_field("windowBackgroundImage", &C::window_background_image),
      defaulted_field("windowBackgroundBlend", &C::window_background_blend),
      defaulted_field("windowBackgroundFrostedGlass", &C::window_background_frosted_glass),
      defaulted_field("blackList", &C::black_list).alias("BlackList"),
      defaulted_field("clearFilterWhileHide", &C::clear_filter_while_hide).alias("ClearFilterWhileHide"),
      defaulted_field("autoScrollToTop", &C::auto_scroll_to_top).alias("AutoScrollToTop"),
      defaulted_field("autoScrollToTopDefaultApplied", &C::auto_scroll_to_top_default_applied),
      defaulted_field("autoScrollToTopIdleSeconds", &C::auto_scroll_to_top_idle_seconds).alias("AutoScrollToTopIdleSeconds"),
      defaulted_field("collectTovraskSteps", &C::collect_tovrask_steps).alias("CollectTovraskSteps"),
      defaulted_field("ignoreWhiteSpace", &C::ignore_white_space).alias("IgnoreWhiteSpace"),
      defaulted_field("defaultPasteDelay", &C::default_paste_delay).alias("DefaultPasteDelay"),
      defaulted_field("plainTextPasteByDefault", &C::plain_text_paste_by_default).alias("PlainTextPasteByDefault"),
      defaulted_field("standardPaste", &C::standard_paste).alias("StandardPaste"),
      defaulted_field("useWinVShortcut", &C::use_win_v_shortcut).alias("UseWinVShortcut"),
      defaulted_field("pasteWithNewLine", &C::paste_with_new_line).alias("PasteWithNewLine"),
      defaulted_field("splitLinesMaxCount", &C::split_lines_max_count).alias("SplitLinesMaxCount"),
      defaulted_field("showWindowLocation", &C::show_window_location).alias("ShowWindowLocation"),
      defaulted_field("showWindowLocation2", &C::show_window_location2).alias("ShowWindowLocation2"),
      defaulted_field("showWindowLocation3", &C::show_window_location3).alias("ShowWindowLocation3"),
      defaulted_field("usePerTriggerShowWindowLocation", &C::use_per_trigger_show_window_location)
          .alias("UsePerTriggerShowWindowLocation"),
      defaulted_field("fontFamilyString", &C::font_family_string).alias("FontFamilyString"),
      defaulted_field("copyToastPlacement", &C::copy_toast_placement).alias("CopyToastPlacement"),
      defaulted_field("clipChangedActionId", &C::clip_changed_action_id).alias("ClipChangedActionId"),
      // The earlier product's key is misspelt; the correct spelling is not read.
      defaulted_field("textProcessExpression", &C::text_process_expression).alias("TextProcessExpresstion"),
      defaulted_field("useShiftInsertToPasteProc", &C::use_shift_insert_to_paste_proc).alias("UseShiftInsertToPasteProc"),
      defaulted_field("enableVvTabTextInstruction", &C::enable_vv_tab_text_instruction).alias("EnableVvTabTextInstruction"),
      defaulted_field("doNotRemindOnClear", &C::do_not_remind_on_clear).alias("DoNotRemindOnClear"),
  }, {}, [] {
      // A read that lacks them leaves the first window position empty and the
      // custom appearance unset rather than taking the record's defaults.
      C read_defaults;
      read_defaults.show_window_location.clear();
      read_defaults.clip_list_custom_appearance.reset();
      return read_defaults;
  });
  return codec;
}

ClipConfigDto default_clip_config() { return ClipConfigDto{}; }

Result<ClipConfigDto> clip_config_from_value(const json::Value& value) {
  return json_record_codec(std::type_identity<ClipConfigDto>{}).from_value(value);
}

json::Value clip_config_to_value(const ClipConfigDto& config) {
  return json_record_codec(std::type_identity<ClipConfigDto>{}).to_value(config);
}

}  // namespace vantrell
