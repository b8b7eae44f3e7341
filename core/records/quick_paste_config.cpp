#include "core/records/quick_paste_config.h"

namespace vantrell {

const json::RecordCodec<QuickPasteConfig>& json_record_codec(std::type_identity<QuickPasteConfig>) {
  using Q = QuickPasteConfig;
  using namespace json;
  static const RecordCodec<Q> codec("QuickPasteConfig", {
      required_field("ListLimit", &Q::list_limit),
      defaulted_field("MouseWheelTrigger", &Q::mouse_wheel_trigger),
      required_field("RememberSelection", &Q::remember_selection),
      required_field("SelectionMemorySeconds", &Q::selection_memory_seconds),
      required_field("Shortcut1Action", &Q::shortcut1_action),
      required_field("Shortcut2Action", &Q::shortcut2_action),
      required_field("EnableDeleteShortcut", &Q::enable_delete_shortcut),
      required_field("EnablePasteEnterShortcut", &Q::enable_paste_enter_shortcut),
      required_field("EnableFifoShortcut", &Q::enable_fifo_shortcut),
      required_field("BurstGapSeconds", &Q::burst_gap_seconds),
      required_field("MaxQueueLength", &Q::max_queue_length),
      required_field("SessionIdleSeconds", &Q::session_idle_seconds),
  });
  return codec;
}

const json::RecordCodec<GlobalHotkeys>& json_record_codec(std::type_identity<GlobalHotkeys>) {
  using H = GlobalHotkeys;
  using json::defaulted_field;
  static const json::RecordCodec<H> codec("GlobalHotkeys", {
      defaulted_field("HotkeyShowClipboard", &H::hotkey_show_clipboard),
      defaulted_field("HotkeyFavorToggle", &H::hotkey_favor_toggle),
      defaulted_field("HotkeyQuickPaste", &H::hotkey_quick_paste),
      defaulted_field("HotkeySuperMenu", &H::hotkey_super_menu),
  });
  return codec;
}

Result<QuickPasteConfig> quick_paste_config_from_value(const json::Value& value) {
  return json::from_value<QuickPasteConfig>(value);
}

json::Value quick_paste_config_to_value(const QuickPasteConfig& config) { return json::to_value(config); }

Result<GlobalHotkeys> global_hotkeys_from_value(const json::Value& value) {
  return json::from_value<GlobalHotkeys>(value);
}

json::Value global_hotkeys_to_value(const GlobalHotkeys& hotkeys) { return json::to_value(hotkeys); }

}  // namespace vantrell
