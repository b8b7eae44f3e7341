#include "core/search/host/host_pickers.h"

#include "core/host/runtime_modes.h"
#include "core/search/host/background_image.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell::search {

namespace {

PickerCheck expired() { return std::unexpected(std::string(kPickerSessionExpired)); }

json::Value session_less_reply(const std::vector<std::string>& paths) {
  json::Object reply;
  json::Array array;
  for (const auto& p : paths) array.push_back(json::Value(p));
  reply.push_back("paths", json::Value(std::move(array)));
  reply.push_back("cancelled", paths.empty());
  return json::Value(std::move(reply));
}

Result<json::Value> session_less_pick(const Host& host, const json::Value& params, std::string_view label,
                                      const FileDialogOptions& options) {
  if (auto refused = ensure_side_effects_allowed(host, label)) return std::unexpected(Error::other(*refused));
  const platform::Desktop& desktop = *host.shared->desktop;
  if (!picker_dialogs_allowed(desktop)) return session_less_reply({});
  platform::Hwnd owner = 0;
  {
    auto state = lock_host_state(*host.shared);
    if (const auto* commands = state->parts.find<SurfaceCommandState>()) owner = commands->windows.clipboard;
  }
  const PickerSession none = [] { return PickerCheck{}; };
  auto picked = pick_with_file_dialog(desktop, options, params, owner, none);
  if (!picked) return std::unexpected(Error::other(picked.error()));
  return session_less_reply(picked->paths);
}

}  // namespace

PickerSession panel_picker_session_check(std::function<std::uint64_t()> presentation_generation,
                                         std::function<bool()> ticket_current, std::uint64_t captured) {
  return [generation = std::move(presentation_generation), ticket = std::move(ticket_current),
          captured]() -> PickerCheck {
    if (generation() != captured || !ticket() || generation() != captured) return expired();
    return {};
  };
}

PickerSession picker_window_open_check(std::shared_ptr<const std::atomic<bool>> open,
                                       std::function<bool()> ticket_current) {
  return [open = std::move(open), ticket = std::move(ticket_current)]() -> PickerCheck {
    if (!open || !open->load() || !ticket() || !open->load()) return expired();
    return {};
  };
}

PickerSession surface_ticket_session_check(std::function<bool()> ticket_current) {
  return [ticket = std::move(ticket_current)]() -> PickerCheck {
    if (!ticket()) return expired();
    return {};
  };
}

PickerSession main_surface_session_check(std::function<bool()> binding_active,
                                         std::function<bool()> main_session_current) {
  return [binding = std::move(binding_active), current = std::move(main_session_current)]() -> PickerCheck {
    if (!binding() || !current() || !binding()) return expired();
    return {};
  };
}

std::expected<json::Value, std::string> pick_panel_paths(const Host& host, std::string_view action,
                                                         std::uint64_t owner, const PickerSession& session) {
  if (auto check = session(); !check) return std::unexpected(check.error());
  const FileDialogOptions options = action == "add-files" ? panel_file_options() : panel_folder_options();
  auto picked = pick_with_file_dialog(*host.shared->desktop, options, json::Value(json::Object{}), owner, session);
  if (!picked) return std::unexpected(picked.error());
  return multiple_selection_reply(picked->paths);
}

std::expected<json::Value, std::string> pick_background_image(const Host& host, std::uint64_t owner,
                                                              const PickerSession& session) {
  const platform::Desktop& desktop = *host.shared->desktop;
  auto picked = pick_with_file_dialog(desktop, background_image_options(), json::Value(json::Object{}), owner, session);
  if (!picked) return std::unexpected(picked.error());
  if (picked->paths.empty()) return single_selection_reply(std::nullopt);
  std::string data_root;
  {
    auto state = lock_host_state(*host.shared);
    data_root = state->paths.root;
  }
  auto staged = import_background_image(*desktop.fs, data_root, picked->paths.front(), session);
  if (!staged) return std::unexpected(staged.error());
  return single_selection_reply(*staged);
}

void pick_files_for_owner_window(const Host& host, std::shared_ptr<const std::atomic<bool>> alive,
                                 platform::Hwnd owner, OneshotSender<std::expected<json::Value, std::string>> reply) {
  const auto answer = [&]() -> std::expected<json::Value, std::string> {
    if (auto refused = ensure_side_effects_allowed(host, "browse external files")) return std::unexpected(*refused);
    const platform::Desktop& desktop = *host.shared->desktop;
    platform::WindowSystem& windows = *desktop.windows;
    const auto owner_of = windows.window_thread_process(owner);
    const bool startable = alive && alive->load() && windows.is_window(owner) &&
                           windows.ancestor(owner, platform::kGaRoot) == owner && owner_of.thread_id != 0 &&
                           owner_of.process_id == desktop.processes->current_process_id();
    if (!startable) return std::unexpected(std::string(kPickerSessionExpired));
    const PickerSession session =
        owner_window_session_check(desktop, alive, owner, owner, owner_of.process_id, owner_of.thread_id);
    auto picked = pick_with_file_dialog(desktop, editor_file_options(), json::Value(json::Object{}), owner, session);
    if (!picked) return std::unexpected(picked.error());
    return multiple_selection_reply(picked->paths);
  }();
  (void)reply.send(answer);
}

Result<json::Value> pick_files_request(const Host& host, const json::Value& params) {
  return session_less_pick(host, params, "browse external files", editor_file_options());
}

Result<json::Value> pick_directories_request(const Host& host, const json::Value& params) {
  return session_less_pick(host, params, "browse external directories", panel_folder_options());
}

Result<json::Value> pick_favorite_paths(const Host& host, std::string_view action) {
  const json::Value empty(json::Object{});
  return action == "add-files" ? pick_files_request(host, empty) : pick_directories_request(host, empty);
}

}  // namespace vantrell::search
