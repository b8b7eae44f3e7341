#include "app/host_assembly.h"

#include <memory>

#include "core/clipboard_formats/clip_filter.h"
#include "core/host_helpers/file_operations.h"
#include "core/host_helpers/host_helpers_registration.h"
#include "core/host_helpers/pin_tools.h"
#include "core/input/file_line_host.h"
#include "core/input/hotkey_settings.h"
#include "core/input/hotkey_text.h"
#include "core/input/input_registration.h"
#include "core/input/pin_overlay.h"
#include "core/menus/host/file_browser_state.h"
#include "core/menus/host/file_menu_host.h"
#include "core/menus/host/host_icons.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/host_toast.h"
#include "core/menus/host/menu_sessions_host.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/requests/clipboard_change_actions.h"
#include "core/requests/clip_verb.h"
#include "core/requests/history_clear.h"
#include "core/requests/history_items.h"
#include "core/requests/history_page.h"
#include "core/requests/item_edits.h"
#include "core/requests/list_filters.h"
#include "core/requests/paste_requests.h"
#include "core/requests/run_verb.h"
#include "core/requests/split_items.h"
#include "core/reopen/host/reopen_host.h"
#include "core/reopen/host/shell_path_requests.h"
#include "core/search/host/launcher_box.h"
#include "core/search/host/launcher_host_registration.h"
#include "core/settings/host/settings_form_requests.h"
#include "core/surfaces/host/keyboard_session_routing.h"
#include "core/surfaces/host/menu_session_checks.h"
#include "core/text_actions/host/text_actions_host.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/foreign_windows_host.h"
#include "core/windows/host/host_routes.h"
#include "core/windows/host/host_window_services.h"
#include "core/windows/host/ole_drag_by_ids.h"

namespace vantrell::app {

HostRegistrations assemble_host_registrations() {
  HostRegistrations registrations;
  register_input_subsystem(registrations);
  register_paste_host(registrations);
  register_paste_requests(registrations);
  register_clip_verb(registrations);
  register_host_windows(registrations);
  register_native_surfaces(registrations);
  register_foreign_windows(registrations);
  register_ole_drag_by_ids(registrations);
  auto verbs = std::make_shared<VerbServices>();
  ClipWindowServices clip_window;
  clip_window.show_clipboard_window = [](const Host& host, bool automatic_run, std::optional<PasteTarget> target) {
    show_clipboard_window(host, automatic_run, target.has_value(), target ? target->window : 0);
  };
  clip_window.toggle_clipboard_window = [](const Host& host, bool fold, bool automatic_run,
                                           std::optional<PasteTarget> target) {
    return toggle_clipboard_window(host, fold, automatic_run, target.has_value(), target ? target->window : 0);
  };
  verbs->run_clip_verb = clip_verb_handler(std::move(clip_window));
  verbs->set_main_route = [](const Host& host, std::string_view route, bool) { set_main_route(host, route); };
  search::register_launcher_host(registrations);
  verbs->launcher_box_state = [](const Host& host) {
    const search::LauncherBoxSnapshot box = search::launcher_box_state(host);
    return LauncherBoxState{box.scope, box.open};
  };
  verbs->show_launcher_box = [](const Host& host, LauncherSearchScope scope, std::uint64_t request_window) {
    search::show_launcher_box(host, scope, request_window);
  };
  verbs->close_launcher_box = [](const Host& host) { search::close_launcher_box(host); };
  register_verb_runner(registrations, std::move(verbs));
  SettingsServices settings;
  settings.canonical_hotkey_text = canonical_hotkey_text;
  settings.apply_global_hotkey_settings = apply_global_hotkey_settings;
  settings.apply_win_v_takeover = host_apply_win_v_takeover;
  settings.win_v_takeover_follow_up = host_show_win_v_takeover_notice;
  settings.forget_quick_paste_selection = [](const Host& host) {
    auto state = lock_host_state(*host.shared);
    if (QuickPasteState* quick_paste = quick_paste_state(*state)) quick_paste->selection_memory.reset();
  };
  settings.user_settings_changed = mirror_recorder_switches;
  register_settings_form_requests(registrations, std::move(settings));
  registrations.filter_rules = {
      .default_items = default_clip_filter_items,
      .normalize = normalize_filter_items,
      .new_url_item = [] { return new_filter_item("", "url", 128); },
  };
  register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
  register_list_filter_requests(registrations);
  register_history_item_requests(registrations);
  register_item_edit_requests(registrations);
  register_clipboard_change_actions(registrations);
  register_split_item_requests(registrations);
  register_history_clear_requests(registrations);
  register_file_menu_host(registrations);
  register_file_browser_state(registrations);
  register_host_icons(registrations);
  register_menu_sessions_host(registrations);
  register_reopen_host(registrations);
  {
    // Showing a file selected in its folder and in the window the user came
    // from are not wired yet; those steps then say so or fall through.
    auto shell_paths = std::make_shared<ShellPathServices>();
    shell_paths->parse_local_path = [](const Host& host, std::string_view text) {
      return parse_local_path(*host.shared->desktop->fs, text);
    };
    shell_paths->validate_open_uri = [](std::string_view text) { return validate_web_uri(text); };
    register_shell_path_requests(registrations, std::move(shell_paths));
  }
  text_actions::register_text_actions_host(registrations);
  PinOverlayServices pin_overlay;
  pin_overlay.show_toast = [](const Host& host, const PinOverlayToast& toast,
                              const std::optional<SurfaceSessionTicket>& ticket) {
    // A job started from a menu that has since closed reports nothing.
    if (ticket && !is_menu_session_request_live(host, *ticket)) return;
    publish_toast(host, toast.message, toast.level, toast.title, toast.duration_ms, toast.placement);
  };
  register_pin_overlay_services(registrations, std::move(pin_overlay));
  FileLineConfigAccess file_line;
  file_line.copy = [](HostState& state) -> std::expected<FileLineConfigAccess::Copy, std::string> {
    const auto* menu = state.parts.find<FileMenuState>();
    if (menu == nullptr) return std::unexpected(std::string("文件菜单配置不可用。"));
    // While the stored file could not be read, no edit may replace it.
    if (const auto* failure = state.parts.find<FileMenuLoadFailure>(); failure && failure->message) {
      return std::unexpected(*failure->message);
    }
    return FileLineConfigAccess::Copy{menu->paths, menu->config_path};
  };
  file_line.replace = [](HostState& state, const FileMenuPaths& paths) {
    if (auto* menu = state.parts.find<FileMenuState>()) menu->paths = paths;
  };
  register_file_line_config_access(registrations, std::move(file_line));
  register_host_helpers(registrations);
  return registrations;
}

QuickPasteServices program_quick_paste_services() {
  QuickPasteServices services;
  services.paste_request = clip_paste_request_without_delay;
  services.pin_clipboard_image = [](const Host& host, std::string_view tool) -> TextResult {
    return pin_clipboard_with_tool(host_desktop_io(host), tool);
  };
  services.remove_menu_session = [](const Host& host, std::string_view session_id) {
    if (auto registry = menu_session_registry(host)) remove_menu_session(*registry, session_id);
  };
  services.call_request = [](const Host& host, std::string_view method, const json::Value& params,
                             const std::optional<PasteTarget>& target) -> Result<json::Value> {
    if (method == "clip.items.paste") return clip_items_paste(host, params, target);
    const auto& handlers = host.shared->services.request_handlers;
    if (const auto found = handlers.find(method); found != handlers.end()) return found->second(host, params);
    return std::unexpected(Error::not_found("Unknown method: " + std::string(method)));
  };
  return services;
}

}  // namespace vantrell::app
