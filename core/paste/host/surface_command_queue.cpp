#include "core/paste/host/surface_command_queue.h"

#include <algorithm>
#include <chrono>

#include "core/base/uuid.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

constexpr std::int64_t kFocusSettleMs = 500;

void call(const std::function<void()>& f) {
  if (f) f();
}

void notify_loops(SurfaceCommandState& state) {
  for (const auto& notifier : state.notifiers) notifier->notify();
}

template <class Pred>
void retain_not(SurfaceCommandState& state, Pred remove) {
  std::erase_if(state.queue, [&](const QueuedSurfaceCommand& entry) { return remove(entry.command); });
}

SurfaceEpoch* epoch_of(SurfaceCommandState& state, std::string_view surface) {
  if (surface == "clipboard") return &state.clipboard_epoch;
  if (surface == "panel") return &state.panel_epoch;
  if (surface == "main") return &state.main_epoch;
  return nullptr;
}

const SurfaceEpoch* epoch_of(const SurfaceCommandState& state, std::string_view surface) {
  return epoch_of(const_cast<SurfaceCommandState&>(state), surface);
}

}  // namespace

void post_surface_command(SurfaceCommandState& state, SurfaceCommand command, bool stamp, SteadyTime now) {
  const std::string_view leaving = leaving_surface(command.code);
  if (!leaving.empty()) {
    if (state.popup.open && state.popup.owner == leaving) {
      const std::uint64_t id = state.popup.id;
      note_surface_hidden(state.popup, state.copy_toast, id, now);
      state.queue.push_back({std::nullopt, SurfaceCommand::popup_session_ended(id)});
    }
    if (state.keyboard_session_owner && state.keyboard_session_owner->first == leaving) {
      state.keyboard_session_owner.reset();
    }
  }
  if (is_clipboard_window_command(command.code)) ++state.clipboard_command_serial;
  std::optional<std::uint64_t> entry_stamp;
  if (stamp && command.code == C::ShowClipboard) entry_stamp = state.clipboard_post_generation;
  if (stamp && command.code == C::ShowMain) entry_stamp = state.main_post_generation;
  state.queue.push_back({entry_stamp, std::move(command)});
  notify_loops(state);
}

void renew_command_instance_id(SurfaceCommandState& state, SteadyTime now) {
  state.command_instance_id = new_uuid_v4_hex();
  const SurfaceCommand chrome = SurfaceCommand::of(C::ChromeStateChanged);
  const bool queued = std::ranges::any_of(state.queue, [&](const auto& e) { return e.command == chrome; });
  if (!queued) post_surface_command(state, chrome, false, now);
}

void hide_clipboard_surface(SurfaceCommandState& state, SteadyTime now) {
  bump_surface_show_count(state, "clipboard");
  command_queue_reset_surface(state, "clipboard");
  state.flags.clipboard_shown = false;
  state.flags.clipboard_keyboard_target = false;
  state.flags.clipboard_edge_hidden = false;
  post_surface_command(state, SurfaceCommand::of(C::HideClipboard), false, now);
  call(state.keyboard.reset_fifo_keyboard_session);
  call(state.keyboard.reset_context_menu_keyboard_queue);
  call(state.keyboard.idle_clipboard_routing);
}

bool surface_command_applies(const SurfaceCommandState& state, SurfaceCommandCode code) {
  const SurfaceFlags& f = state.flags;
  switch (code) {
    case C::HideClipboard:
      return !f.clipboard_shown;
    case C::ShowClipboard:
      return f.clipboard_shown;
    case C::FoldClipboard:
      return f.clipboard_shown && f.clipboard_folded;
    case C::UnfoldClipboard:
    case C::EdgeRestoreClipboard:
      return f.clipboard_shown && !f.clipboard_folded && !f.clipboard_edge_hidden;
    case C::EdgeHideClipboard:
      return f.clipboard_shown && !f.clipboard_folded && f.clipboard_edge_hidden;
    case C::ShowQuickPaste:
      return f.quick_paste_shown;
    case C::HideQuickPaste:
      return !f.quick_paste_shown;
    case C::ShowCopyToast:
      return f.copy_toast_shown;
    case C::HideCopyToast:
      return !f.copy_toast_shown;
    case C::ShowSuperMenu:
      return f.super_menu_shown;
    case C::HideSuperMenu:
      return !f.super_menu_shown;
    case C::ShowMain:
      return f.main_shown;
    case C::HideMain:
      return !f.main_shown;
    case C::ShowPanel:
      return f.panel_shown;
    case C::HidePanel:
      return !f.panel_shown;
    case C::ShowLauncherBox:
      return f.launcher_box_open;
    case C::HideLauncherBox:
      return !f.launcher_box_open;
    case C::ShowReopen:
      return f.reopen_shown;
    case C::HideReopen:
      return !f.reopen_shown;
    case C::ShowFileBrowser:
      return f.file_browser_shown;
    case C::HideFileBrowser:
      return !f.file_browser_shown;
    default:
      return true;
  }
}

bool command_targets_current_surface(const SurfaceCommandState& state, const TakenSurfaceCommand& taken) {
  const SurfaceCommand& command = taken.entry.command;
  if (command.code == C::EscapeKey && taken.instance_id != state.command_instance_id) return false;
  if (!taken.epoch) return true;
  const std::string_view surface = keyboard_command_surface(command);
  const SurfaceEpoch* current = epoch_of(state, surface);
  if (current == nullptr) return false;
  if (command.code == C::KeyboardToClipboard || command.code == C::KeyboardToSurface) {
    return current->show_count == taken.epoch->show_count;
  }
  return *current == *taken.epoch;
}

std::optional<TakenSurfaceCommand> take_surface_command(SurfaceCommandState& state) {
  while (!state.queue.empty()) {
    QueuedSurfaceCommand entry = std::move(state.queue.front());
    state.queue.pop_front();
    if (!surface_command_applies(state, entry.command.code)) continue;
    TakenSurfaceCommand taken{std::move(entry), std::nullopt, state.command_instance_id};
    if (is_keyboard_command(taken.entry.command.code)) {
      if (const SurfaceEpoch* epoch = epoch_of(state, keyboard_command_surface(taken.entry.command))) {
        taken.epoch = *epoch;
      }
    }
    return taken;
  }
  return std::nullopt;
}

void drop_pending_clipboard_keys(SurfaceCommandState& state) {
  ++state.clipboard_epoch.key_reset_count;
  call(state.keyboard.reset_fifo_keyboard_session);
  retain_not(state, [](const SurfaceCommand& c) { return is_clipboard_key(c.code); });
}

void drop_pending_panel_keys(SurfaceCommandState& state) {
  ++state.panel_epoch.key_reset_count;
  retain_not(state, [](const SurfaceCommand& c) { return c.code == C::PanelKey; });
}

void bump_surface_show_count(SurfaceCommandState& state, std::string_view surface) {
  if (surface == "clipboard") call(state.keyboard.reset_fifo_keyboard_session);
  if (SurfaceEpoch* epoch = epoch_of(state, surface)) ++epoch->show_count;
  retain_not(state, [&](const SurfaceCommand& c) {
    return is_keyboard_command(c.code) && keyboard_command_surface(c) == surface;
  });
}

void command_queue_reset_surface(SurfaceCommandState& state, std::string_view surface) {
  if (surface == "clipboard") {
    call(state.keyboard.reset_fifo_keyboard_session);
    ++state.clipboard_post_generation;
    std::erase_if(state.queue, [](const QueuedSurfaceCommand& e) {
      return e.command.code == C::ShowClipboard && e.stamp.has_value();
    });
  } else if (surface == "main") {
    ++state.main_post_generation;
    std::erase_if(state.queue,
                  [](const QueuedSurfaceCommand& e) { return e.command.code == C::ShowMain && e.stamp.has_value(); });
  } else if (surface == "panel") {
    ++state.panel_post_generation;
  }
}

bool is_program_window(const SurfaceCommandState& state, const DesktopIo& io, platform::Hwnd window) {
  if (window != 0) {
    const SurfaceWindows& w = state.windows;
    for (const platform::Hwnd own : {w.clipboard, w.quick_paste, w.panel, w.main, w.launcher_box, w.reopen,
                                     w.file_browser, w.super_menu}) {
      if (own == window) return true;
    }
    if (state.popup.open && state.popup_window == window) return true;
  }
  if (io.headless()) return false;
  platform::WindowSystem& windows = *io.desktop.windows;
  return window != 0 && windows.is_window(window) &&
         windows.window_thread_process(window).process_id == io.desktop.processes->current_process_id();
}

void refresh_foreground_target(SurfaceCommandState& state, const DesktopIo& io) {
  std::optional<PasteTarget> target = state.remembered_paste_target;
  if (!io.headless()) {
    const platform::Hwnd front = io.desktop.windows->foreground_window();
    if (front != 0 && !is_program_window(state, io, front)) {
      target = PasteTarget{front, io.desktop.windows->window_thread_process(front).process_id};
    }
  }
  if (target != state.foreground_target) call(state.keyboard.reset_fifo_keyboard_session);
  state.foreground_target = target;
  state.focus_settle_deadline_ms = io.clock.now_unix_ms() + kFocusSettleMs;
}

}  // namespace vantrell
