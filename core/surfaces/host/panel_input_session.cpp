#include "core/surfaces/host/panel_input_session.h"

#include <memory>
#include <utility>

#include "core/base/text.h"
#include "core/input/active_window.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/paste_target.h"
#include "core/surfaces/host/native_surface_state.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/popup_sessions.h"
#include "core/windows/host/surface_command_checks.h"
#include "platform/desktop.h"

namespace vantrell {

namespace {

std::unexpected<Error> stale() { return fail(Error::other(std::string(kPanelInputStaleMessage))); }
std::unexpected<Error> no_target() { return fail(Error::other(std::string(kNoInputTargetMessage))); }

bool host_window_applies(const Host& host, const std::optional<TakenSurfaceCommand>& command) {
  if (!command) return true;
  return keyboard_command_surface(command->entry.command) == kPanelLabel && window_action_applies(host, *command);
}

bool super_menu_open(HostState& state) {
  const NativeSurfaceState* part = native_surface_state(state);
  return part != nullptr && part->menus && part->menus->super_menu(state).open;
}

bool ticket_matches(HostState& state, const WindowRegistry& r, const PanelInputTicket& t) {
  const HostWindowRegistry& w = r.windows;
  if (t.panel_window == 0 || t.panel_window != r.surfaces.windows.panel) return false;
  if (t.window_input_generation != r.surfaces.panel_epoch.show_count ||
      t.input_generation != r.surfaces.panel_epoch.key_reset_count) {
    return false;
  }
  if (t.folder_id != w.panel_folder_id) return false;
  if (!w.native_ui_attached || !state.panel_window_active || !panel_shown(r) || w.panel_overlay_open) return false;
  if (r.surfaces.popup.open && r.surfaces.popup.owner == kPanelLabel) return false;
  if (t.focus_pending != w.panel_focus_pending || t.has_keyboard != w.panel_has_keyboard) return false;
  if (t.focused_window != w.focused_window) return false;
  if (clipboard_shown(r) && w.fake_focus && !t.has_keyboard) return false;
  if (const QuickPasteState* quick = quick_paste_state(state); quick && quick->visible) return false;
  return !super_menu_open(state);
}

}  // namespace

Status require_panel_input_target(bool has_target) {
  if (has_target) return {};
  return no_target();
}

Status check_panel_input(const Host& host, const PanelInputTicket& ticket) {
  if (ticket.host_identity != host_identity(host)) return stale();
  if (!host_window_applies(host, ticket.host_window)) return stale();
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || !ticket_matches(*state, *r, ticket)) return stale();
  return {};
}

Result<PanelInputTicket> open_panel_input(const Host& host, std::optional<TakenSurfaceCommand> host_window,
                                          bool require_target) {
  if (!host_window_applies(host, host_window)) return stale();
  PanelInputTicket ticket;
  platform::Hwnd remembered = 0;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r) return stale();
    ticket.panel_window = r->surfaces.windows.panel;
    ticket.window_input_generation = r->surfaces.panel_epoch.show_count;
    ticket.input_generation = r->surfaces.panel_epoch.key_reset_count;
    ticket.folder_id = r->windows.panel_folder_id;
    ticket.focus_pending = r->windows.panel_focus_pending;
    ticket.has_keyboard = r->windows.panel_has_keyboard;
    ticket.focused_window = r->windows.focused_window;
    remembered = r->windows.paste_target_window;
  }
  const DesktopIo io = host_desktop_io(host);
  platform::Hwnd target = 0;
  if (io.headless()) {
    target = remembered;
  } else {
    const platform::Hwnd foreground = host.shared->desktop->windows->foreground_window();
    bool own = true;
    if (foreground != 0) {
      auto state = lock_host_state(*host.shared);
      auto r = window_registry(*state);
      own = !r || is_program_window(r->surfaces, io, foreground);
    }
    if (foreground != 0 && !own) {
      target = foreground;
    } else {
      target = active_window_tracker()
                   .recent_foreground_windows(ticket.panel_window, *host.shared->desktop->windows,
                                              host.shared->desktop->processes->current_process_id())
                   .value_or(remembered);
    }
  }
  if (target == 0) {
    if (require_target) return no_target();
  } else if (auto verified = verify_paste_target(io, target)) {
    ticket.input_target = InputTarget{verified->window, verified->process_id};
  } else if (require_target) {
    return fail(std::move(verified).error());
  }
  ticket.host_identity = host_identity(host);
  ticket.host_window = std::move(host_window);
  VANTRELL_TRY(check_panel_input(host, ticket));
  if (require_target && !ticket.input_target) return no_target();
  return ticket;
}

SurfaceRequestCheck panel_session_guard(const Host& host, const PanelInputTicket& ticket) {
  Host checked = clone_host_handle(host);
  checked.hooks = SideEffectHooks{};
  auto held = std::make_shared<const std::pair<Host, PanelInputTicket>>(std::move(checked), ticket);
  return [held]() { return check_panel_input(held->first, held->second); };
}

SurfaceRequestCheck panel_input_guard(const Host& host, const PanelInputTicket& ticket) {
  SurfaceRequestCheck check = panel_session_guard(host, ticket);
  const bool has_target = ticket.input_target.has_value();
  return [check = std::move(check), has_target]() -> Status {
    VANTRELL_TRY(check());
    return require_panel_input_target(has_target);
  };
}

json::Value get_panel_presentation_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  json::Object out;
  const bool present = r.has_value();
  out.push_back("visible", json::Value(present && panel_shown(*r)));
  out.push_back("noFocus", json::Value(present && r->windows.panel_focus_pending));
  out.push_back("fakeFocus", json::Value(present && r->windows.panel_has_keyboard));
  out.push_back("hwnd", json::Value(present ? static_cast<std::int64_t>(r->surfaces.windows.panel) : 0));
  out.push_back("folderId", present && r->windows.panel_folder_id ? json::Value(*r->windows.panel_folder_id)
                                                                  : json::Value());
  out.push_back("presentationGeneration", json::Value(present ? r->surfaces.panel_post_generation : 0));
  out.push_back("windowInputGeneration", json::Value(present ? r->surfaces.panel_epoch.show_count : 0));
  out.push_back("inputGeneration", json::Value(present ? r->surfaces.panel_epoch.key_reset_count : 0));
  return json::Value(std::move(out));
}

bool update_panel_navigation(const Host& host, std::uint64_t presentation_generation, platform::Hwnd window,
                             bool can_go_back, std::string_view folder_id) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || window == 0 || !panel_shown(*r) || window != r->surfaces.windows.panel ||
      !r->windows.native_ui_attached || !state->panel_window_active ||
      presentation_generation != r->surfaces.panel_post_generation) {
    return false;
  }
  const std::string_view trimmed = text::trim(folder_id);
  if (!trimmed.empty() && trimmed != kPanelDetachedOrphansFolder &&
      (!r->windows.panel_folder_id || *r->windows.panel_folder_id != trimmed)) {
    drop_pending_panel_keys(r->surfaces);
    r->windows.panel_folder_id = std::string(trimmed);
  }
  r->windows.panel_can_go_back = can_go_back;
  return true;
}

}  // namespace vantrell
