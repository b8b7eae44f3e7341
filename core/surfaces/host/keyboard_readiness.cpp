#include "core/surfaces/host/keyboard_readiness.h"

#include "core/surfaces/host/fifo_keyboard_session.h"
#include "core/surfaces/host/native_surface_state.h"

namespace vantrell {

bool clipboard_keyboard_blocked(HostState& state, const WindowRegistry& r) {
  if (!state.clipboard_visible || !state.clipboard_window_active) return true;
  if (!clipboard_shown(r) || clipboard_folded(r) || r.windows.fake_focus) return true;
  if (r.surfaces.is_clipboard_editing) return true;
  if (r.windows.ole_drag_active || r.windows.native_drag_source) return true;
  if (auto* part = native_surface_state(state); part && part->drop_session_open) return true;
  if (panel_shown(r) && r.windows.panel_has_keyboard) return true;
  return false;
}

bool clipboard_keyboard_ready(HostState& state, const WindowRegistry& r, platform::Hwnd foreground) {
  if (clipboard_keyboard_blocked(state, r) || r.windows.popup_escape_pending || foreground == 0) return false;
  const platform::Hwnd clipboard = r.surfaces.windows.clipboard;
  if (foreground == clipboard) return true;
  const bool focus_with_clipboard = !r.windows.focused_window || *r.windows.focused_window == kClipboardLabel;
  return foreground == r.windows.paste_target_window && r.windows.own_focus && focus_with_clipboard;
}

bool clipboard_popup_usable(const WindowRegistry& r) {
  return r.surfaces.popup.open && r.surfaces.popup.owner == kClipboardLabel && r.surfaces.popup_window != 0 &&
         r.surfaces.windows.clipboard != 0 && !r.windows.popup.keyboard_released;
}

ContextMenuFacts context_menu_facts(HostState& state, const WindowRegistry& r, platform::Hwnd foreground,
                                    std::uint64_t epoch) {
  ContextMenuFacts facts;
  facts.ready = !clipboard_keyboard_blocked(state, r) && !fifo_keyboard_owner_current(state, r);
  facts.escape_mark = r.windows.popup_escape_pending;
  facts.popup_usable = clipboard_popup_usable(r);
  facts.popup_id = r.surfaces.popup.open ? r.surfaces.popup.id : 0;
  facts.popup_window = r.surfaces.popup_window;
  facts.clipboard_window = r.surfaces.windows.clipboard;
  facts.show_count = r.surfaces.clipboard_epoch.show_count;
  facts.reset_count = r.surfaces.clipboard_epoch.key_reset_count;
  if (auto* part = native_surface_state(state)) facts.drop_count = part->drop_count;
  facts.foreground = foreground;
  facts.epoch = epoch;
  return facts;
}

}  // namespace vantrell
