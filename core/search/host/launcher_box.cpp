#include "core/search/host/launcher_box.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/host/host_helpers.h"
#include "core/host/request_params.h"
#include "core/model/favor_record_forms.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/usage_recording.h"
#include "core/records/tovrask_action_data.h"
#include "core/search/host/launcher_host_part.h"
#include "core/store/favorites_store.h"
#include "core/store/history_records.h"

namespace vantrell::search {

namespace {

// A host built without the launcher part still answers: the box is closed.
LauncherHostState& part_of(HostState& state) {
  if (LauncherHostState* part = launcher_part(state)) return *part;
  return state.parts.put(std::make_shared<LauncherHostState>());
}

void bump(LauncherBoxState& box) {
  ++box.input_generation;
  box.invoking = false;
  box.committed = false;
}

void queue_box_command(HostState& state, SurfaceCommandCode code, SteadyTime now) {
  SurfaceCommandState* commands = state.parts.find<SurfaceCommandState>();
  if (!commands) return;
  std::erase_if(commands->queue, [](const QueuedSurfaceCommand& queued) {
    return queued.command.code == SurfaceCommandCode::ShowLauncherBox ||
           queued.command.code == SurfaceCommandCode::HideLauncherBox;
  });
  commands->flags.launcher_box_open = code == SurfaceCommandCode::ShowLauncherBox;
  post_surface_command(*commands, SurfaceCommand::of(code), false, now);
}

platform::Hwnd foreground_window(const DesktopIo& io) {
  if (io.headless()) return 0;
  return io.desktop.windows->foreground_window();
}

bool program_window(HostState& state, const DesktopIo& io, platform::Hwnd window) {
  static const SurfaceCommandState kNone;
  const SurfaceCommandState* commands = state.parts.find<SurfaceCommandState>();
  return is_program_window(commands ? *commands : kNone, io, window);
}

bool ticket_current(const Host& host, const LauncherBoxState& box, const LauncherBoxTicket& ticket) {
  return ticket.host_identity == &host.shared->lock && box.open && box.window != 0 && box.window == ticket.window &&
         box.box_generation == ticket.box_generation && box.input_generation == ticket.input_generation;
}

std::shared_ptr<const LauncherEffects> effects_of(const Host& host) {
  auto state = lock_host_state(*host.shared);
  std::shared_ptr<const LauncherEffects> effects = part_of(*state).effects;
  return effects ? effects : std::make_shared<const LauncherEffects>();
}

std::string unavailable(std::string_view what) { return std::string(what) + " is not available."; }

// The current foreground window when it is another program's and can take
// input.
std::optional<PasteTarget> foreground_target(const Host& host, const DesktopIo& io) {
  const platform::Hwnd front = foreground_window(io);
  if (front == 0) return std::nullopt;
  {
    auto state = lock_host_state(*host.shared);
    if (program_window(*state, io, front)) return std::nullopt;
  }
  auto verified = verify_paste_target(io, front);
  if (!verified) return std::nullopt;
  return *verified;
}

LauncherInvokeResult ok_result() {
  json::Object object;
  object.push_back("ok", true);
  return json::Value(std::move(object));
}

LauncherInvokeResult paste_item(const Host& host, const LauncherBoxTicket& ticket, const LauncherGuard& guard,
                                const LauncherEffects& effects, const ClipRecord& record, bool is_history,
                                const std::string& id) {
  if (is_history) {
    if (auto check = check_launcher_box_ticket(host, ticket); !check) return std::unexpected(check.error());
  }
  const DesktopIo io = host_desktop_io(host);
  std::optional<PasteTarget> target = ticket.target;
  if (!target) target = foreground_target(host, io);
  if (!target) return std::unexpected(std::string(kNoPasteTarget));
  auto prepared = store_lookup_record(*host.shared, record);
  if (!prepared) return std::unexpected(prepared.error());
  if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
  if (effects.paste_gate_check) {
    if (auto gate = effects.paste_gate_check(host, guard); !gate) return std::unexpected(gate.error());
  } else if (auto gate = guard(); !gate) {
    // No paste hook is installed: the gate runs the guard.
    return std::unexpected(gate.error());
  }
  if (!effects.paste_item_into_target) return std::unexpected(unavailable("Pasting"));
  if (auto pasted = effects.paste_item_into_target(host, *prepared, *target, guard); !pasted) {
    return std::unexpected(pasted.error());
  }
  if (is_history) {
    record_clip_usage(host, id);
  } else {
    record_favor_usage(host, id);
  }
  return ok_result();
}

}  // namespace

std::string core_error_to_string(const Error& error) { return error.to_string(); }

LauncherBoxSnapshot launcher_box_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const LauncherBoxState& box = part_of(*state).box;
  return {box.box_generation, box.window, box.scope, box.open, box.pinned, box.committed};
}

void set_launcher_box_window(const Host& host, platform::Hwnd window) {
  auto state = lock_host_state(*host.shared);
  LauncherBoxState& box = part_of(*state).box;
  if (box.window == window) return;
  box.window = window;
  ++box.box_generation;
  bump(box);
  if (window == 0) box.open = false;
  if (auto* commands = state->parts.find<SurfaceCommandState>()) commands->windows.launcher_box = window;
}

void set_launcher_box_pinned(const Host& host, bool pinned) {
  auto state = lock_host_state(*host.shared);
  part_of(*state).box.pinned = pinned;
}

void set_launcher_box_scope(const Host& host, LauncherSearchScope scope) {
  auto state = lock_host_state(*host.shared);
  LauncherBoxState& box = part_of(*state).box;
  if (box.scope == scope) return;
  box.scope = scope;
  bump(box);
}

void invalidate_launcher_box_input(const Host& host) {
  auto state = lock_host_state(*host.shared);
  bump(part_of(*state).box);
}

void show_launcher_box(const Host& host, LauncherSearchScope scope, std::optional<platform::Hwnd> request_window) {
  const DesktopIo io = host_desktop_io(host);
  const platform::Hwnd front = foreground_window(io);
  auto state = lock_host_state(*host.shared);
  platform::Hwnd target = 0;
  if (request_window && *request_window != 0 && !program_window(*state, io, *request_window)) {
    target = *request_window;
  } else if (front != 0 && !program_window(*state, io, front)) {
    target = front;
  } else if (const auto* commands = state->parts.find<SurfaceCommandState>();
             commands && commands->remembered_paste_target) {
    target = commands->remembered_paste_target->window;
  }
  if (program_window(*state, io, target)) target = 0;
  LauncherBoxState& box = part_of(*state).box;
  box.target_window = target;
  box.open = true;
  box.scope = scope;
  ++box.box_generation;
  bump(box);
  queue_box_command(*state, SurfaceCommandCode::ShowLauncherBox, host.shared->clock.steady_now());
}

void close_launcher_box_locked(HostState& state, SteadyTime now) {
  LauncherBoxState& box = part_of(state).box;
  box.open = false;
  ++box.box_generation;
  bump(box);
  queue_box_command(state, SurfaceCommandCode::HideLauncherBox, now);
}

void close_launcher_box(const Host& host) {
  auto state = lock_host_state(*host.shared);
  close_launcher_box_locked(*state, host.shared->clock.steady_now());
}

std::expected<LauncherBoxTicket, std::string> begin_launcher_box_invocation(const Host& host) {
  const DesktopIo io = host_desktop_io(host);
  const platform::Hwnd front = foreground_window(io);
  LauncherBoxTicket ticket;
  ticket.host_identity = &host.shared->lock;
  platform::Hwnd candidate = 0;
  {
    auto state = lock_host_state(*host.shared);
    LauncherBoxState& box = part_of(*state).box;
    if (!box.open || box.window == 0) return std::unexpected(std::string(kLauncherCancelled));
    bump(box);
    candidate = front != 0 && !program_window(*state, io, front) ? front : box.target_window;
    ticket.window = box.window;
    ticket.box_generation = box.box_generation;
    ticket.input_generation = box.input_generation;
  }
  if (auto verified = verify_paste_target(io, candidate)) ticket.target = *verified;
  if (auto check = check_launcher_box_ticket(host, ticket); !check) return std::unexpected(check.error());
  return ticket;
}

LauncherCheck check_launcher_box_ticket(const Host& host, const LauncherBoxTicket& ticket) {
  auto state = lock_host_state(*host.shared);
  if (!ticket_current(host, part_of(*state).box, ticket)) return std::unexpected(std::string(kLauncherCancelled));
  return {};
}

LauncherCheck commit_launcher_box_ticket(const Host& host, const LauncherBoxTicket& ticket) {
  if (auto check = check_launcher_box_ticket(host, ticket); !check) return check;
  auto state = lock_host_state(*host.shared);
  LauncherBoxState& box = part_of(*state).box;
  if (box.box_generation != ticket.box_generation || box.input_generation != ticket.input_generation) {
    return std::unexpected(std::string(kLauncherCancelled));
  }
  box.committed = true;
  return {};
}

LauncherInvokeResult invoke_launcher_box_result(const Host& host, const LauncherBoxTicket& ticket,
                                                const LauncherBoxInvokeRequest& request) {
  {
    auto state = lock_host_state(*host.shared);
    LauncherBoxState& box = part_of(*state).box;
    if (!ticket_current(host, box, ticket) || box.invoking) return std::unexpected(std::string(kLauncherCancelled));
    box.invoking = true;
  }
  LauncherInvokeResult result = perform_launcher_box_invocation(host, ticket, request);
  auto state = lock_host_state(*host.shared);
  LauncherBoxState& box = part_of(*state).box;
  if (box.box_generation == ticket.box_generation && box.input_generation == ticket.input_generation) {
    if (!result || box.pinned) {
      bump(box);
    } else {
      close_launcher_box_locked(*state, host.shared->clock.steady_now());
    }
  }
  return result;
}

LauncherInvokeResult perform_launcher_box_invocation(const Host& host, const LauncherBoxTicket& ticket,
                                                     const LauncherBoxInvokeRequest& request) {
  if (auto check = check_launcher_box_ticket(host, ticket); !check) return std::unexpected(check.error());
  if (request.kind == 0 || text::trim(request.id).empty()) return std::unexpected(std::string(kLauncherResultStale));
  const Host clone = clone_host_handle(host);
  const LauncherGuard guard = [clone, ticket] { return check_launcher_box_ticket(clone, ticket); };
  const std::shared_ptr<const LauncherEffects> effects = effects_of(host);
  const std::string& id = request.id;

  switch (request.kind) {
    case 3: {
      if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
      if (!effects->run_automation_action) return std::unexpected(unavailable("Running actions"));
      if (auto ran = effects->run_automation_action(host, id, "", guard); !ran) return std::unexpected(ran.error());
      return ok_result();
    }
    case 2: {
      Result<ClipRecord> record = std::unexpected(Error::other(""));
      {
        const SharedHistoryStore store = store_handle(*host.shared);
        auto locked = store.lock();
        record = get_clip_record(*locked, id);
      }
      if (!record) return std::unexpected(describe_store_error(record.error()));
      return paste_item(host, ticket, guard, *effects, *record, true, id);
    }
    case 1:
      break;
    default:
      return std::unexpected(std::string(kLauncherResultStale));
  }

  Result<FavorRecord> favorite = std::unexpected(Error::other(""));
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    favorite = get_favor_item(*locked, id);
  }
  if (!favorite) return std::unexpected(describe_store_error(favorite.error()));
  if (auto check = check_launcher_box_ticket(host, ticket); !check) return std::unexpected(check.error());

  if (favorite->is_folder || favorite->kind == ClipKind::FavoriteClipItem) {
    if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
    if (!effects->panel_show) return std::unexpected(std::string("Panel not found."));
    json::Object params;
    params.push_back("favorId", id);
    params.push_back("folderId", id);
    if (auto shown = effects->panel_show(host, json::Value(std::move(params)), guard); !shown) {
      return std::unexpected(shown.error());
    }
    json::Object payload;
    payload.push_back("tab", "panel");
    payload.push_back("id", id);
    {
      auto state = lock_host_state(*host.shared);
      emit_host_event(state->sink, "hostShow", json::Value(std::move(payload)));
    }
    return ok_result();
  }

  const ClipRecord record = clip_record_from_favor(*favorite, host.shared->clock);
  if (auto check = check_launcher_box_ticket(host, ticket); !check) return std::unexpected(check.error());
  EffectResult effect;
  switch (favorite->kind) {
    case ClipKind::FileClipItem: {
      std::vector<std::string> paths = favorite->file_paths;
      if (paths.empty() && favorite->body_text) paths.push_back(*favorite->body_text);
      const DesktopIo io = host_desktop_io(host);
      std::optional<PasteTarget> target = foreground_target(host, io);
      if (!target && ticket.target && verify_target_alive(io, *ticket.target)) target = ticket.target;
      if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
      if (!effects->execute_external_file_items) return std::unexpected(unavailable("Opening files"));
      effect = effects->execute_external_file_items(host, paths, target, guard);
      break;
    }
    case ClipKind::LinkClipItem: {
      if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
      if (!effects->open_external_target) return std::unexpected(unavailable("Opening links"));
      effect = effects->open_external_target(host, text::trim(favorite->body_text.value_or("")), guard);
      break;
    }
    case ClipKind::ActionClipItem: {
      auto action_id = action_id_of(favorite->body_text.value_or(""));
      if (!action_id) return std::unexpected(action_id.error().message);
      if (auto commit = commit_launcher_box_ticket(host, ticket); !commit) return std::unexpected(commit.error());
      if (!effects->run_automation_action) return std::unexpected(unavailable("Running actions"));
      effect = effects->run_automation_action(host, *action_id, favorite->execute_param, guard);
      break;
    }
    default:
      return paste_item(host, ticket, guard, *effects, record, false, id);
  }
  if (!effect) return std::unexpected(effect.error());
  record_favor_usage(host, id);
  return ok_result();
}

}  // namespace vantrell::search
