#include "core/input/hotkey_settings.h"

#include "core/host/host.h"
#include "core/input/hooks.h"
#include "core/input/hotkey_text.h"

namespace vantrell {
namespace {


struct Trigger {
  std::uint32_t vk = 192;
  bool ctrl = false;
  bool alt = true;
  bool shift = false;
  bool win = false;
  friend bool operator==(const Trigger&, const Trigger&) = default;
};

Trigger trigger_of(const QuickPasteKeyTracker& t) { return {t.trigger_key, t.ctrl, t.alt, t.shift, t.win}; }

void set_trigger_button(InputState& input, MouseWheelTrigger button) {
  input.qp_trigger_button = button;
  input.qp_opened = false;
  input.qp_cancelled = input.qp_armed_button.has_value();
}

// Ends the running keyboard quick-paste session and starts afresh with the
// given chord.
void replace_quick_paste_record(InputState& input, const Trigger& trigger) {
  input.quick_paste_keys = new_key_tracker(trigger.vk, trigger.ctrl, trigger.alt, trigger.shift, trigger.win);
  input.keyboard_trigger_held = false;
}

void apply_keyboard_qa_mode(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  locked->config.quick_paste.mouse_wheel_trigger.clear();
  locked->config.clip.use_win_v_shortcut = false;
  locked->config.clip.enable_vv_tab_text_instruction = false;
  if (auto* input = locked->parts.find<InputState>()) {
    input->quick_paste_hotkey_enabled = false;
    if (input->qp_trigger_button != MouseWheelTrigger::Off) set_trigger_button(*input, MouseWheelTrigger::Off);
  }
}

}  // namespace

void apply_global_hotkey_settings(const Host& host) {
  if (host.keyboard_qa_mode) return apply_keyboard_qa_mode(host);

  HotkeyTexts texts;
  std::string wheel_trigger;
  std::shared_ptr<HotkeyListenerSlot> slot;
  {
    auto locked = lock_host_state(*host.shared);
    auto* input = locked->parts.find<InputState>();
    if (input == nullptr) return;  // the input subsystem is not part of this host
    const GlobalHotkeys& hotkeys = locked->config.hotkeys;
    texts = {hotkeys.hotkey_show_clipboard, hotkeys.hotkey_favor_toggle, hotkeys.hotkey_quick_paste,
             hotkeys.hotkey_super_menu, locked->config.clip.use_win_v_shortcut};
    wheel_trigger = locked->config.quick_paste.mouse_wheel_trigger;
    slot = input->shared->listener_slot;
  }

  bool listener_running = false;
  {
    std::lock_guard lock(slot->mutex);
    listener_running = slot->listener.has_value();
  }
  std::vector<HotkeyStatusEntry> entries = build_hotkey_status_list(texts, listener_running);
  if (listener_running) {
    std::vector<HotkeyRegistration> registrations = collect_hotkey_registrations(entries);
    std::vector<HotkeyRegistrationResult> results;
    {
      std::lock_guard lock(slot->mutex);
      if (slot->listener) results = register_hotkeys_on_listener(*slot->listener, std::move(registrations));
    }
    apply_registration_results(entries, results);
  }

  const bool enabled = entries[2].status == HotkeyStatus::Registered;
  Trigger trigger;
  if (const auto parsed = parse_hotkey(texts.quick_paste)) {
    trigger = {parsed->virtual_key, parsed->ctrl, parsed->alt, parsed->shift, parsed->win};
  }
  const MouseWheelTrigger button = parse_mouse_wheel_trigger(wheel_trigger);

  bool button_changed = false;
  {
    auto locked = lock_host_state(*host.shared);
    auto* input = locked->parts.find<InputState>();
    if (input == nullptr) return;
    if (button != input->qp_trigger_button) {
      button_changed = true;
      set_trigger_button(*input, button);
      replace_quick_paste_record(*input, trigger);
    } else if (enabled != input->quick_paste_hotkey_enabled || trigger != trigger_of(input->quick_paste_keys)) {
      replace_quick_paste_record(*input, trigger);
    }
    input->quick_paste_hotkey_enabled = enabled;
    input->hotkey_status = std::move(entries);
  }
  if (button_changed && button != MouseWheelTrigger::Off) post_mouse_hook_priority(*host.shared->desktop);
}

}  // namespace vantrell
