#include "core/windows/host/host_chrome.h"

#include <string>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/host/host_lifecycle.h"
#include "core/paste/host/host_toast.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/host_routes.h"
#include "core/windows/host/host_window_focus.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/host_window_services.h"
#include "core/windows/host/surface_command_checks.h"
#include "core/windows/host/window_preferences.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

constexpr std::string_view kDetachedFolder = "__vyx:detached-orphans";
constexpr std::int32_t kWarningMs = 4'200;

const std::string* string_key(const json::Value& request, std::string_view key) {
  const json::Value* value = request.find(key);
  return value ? value->as_string() : nullptr;
}

std::string string_or(const json::Value& request, std::string_view key, std::string_view fallback) {
  const std::string* value = string_key(request, key);
  return value ? *value : std::string(fallback);
}

bool bool_or(const json::Value& request, std::string_view key, bool fallback) {
  const json::Value* value = request.find(key);
  const bool* flag = value ? value->as_bool() : nullptr;
  return flag ? *flag : fallback;
}

json::Object ok(bool value) {
  json::Object reply;
  reply.push_back("ok", value);
  return reply;
}

json::Value refusal(std::string_view reason) {
  json::Object reply = ok(false);
  reply.push_back("reason", std::string(reason));
  return json::Value(std::move(reply));
}

json::Value ok_command(std::string_view command) {
  json::Object reply = ok(true);
  reply.push_back("command", std::string(command));
  return json::Value(std::move(reply));
}

json::Value member_or_null(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  return value ? *value : json::Value();
}

std::string_view warning_title() { return ui_language() == kUiLanguageEnglish ? "Warning" : "警告"; }

void warn(const Host& host, std::string_view message) {
  show_host_toast(host, message, "warning", warning_title(), kWarningMs);
}

json::Value failed_command(std::string_view command, std::string error) {
  json::Object reply = ok(false);
  reply.push_back("command", std::string(command));
  reply.push_back("error", std::move(error));
  return json::Value(std::move(reply));
}

// A failed preference save: the windows re-read their state and the user
// sees why.
json::Value report_window_settings_failure(const Host& host, std::string_view command, std::string_view error) {
  post_window_event(host, SurfaceCommand::of(C::ChromeStateChanged));
  std::string message = "保存窗口设置失败：" + std::string(error);
  warn(host, message);
  return failed_command(command, std::move(message));
}

std::string close_behavior_of(const json::Value& request) {
  const std::string* behavior = string_key(request, "behavior");
  if (behavior && behavior->size() == 15 && text::ascii_lower(*behavior) == "exitapplication") return "ExitApplication";
  return "MinimizeToTray";
}

json::Value main_command(const Host& host, const json::Value& request) {
  const std::string command = string_or(request, "command", "");
  if (command == "exit") {
    post_window_event(host, SurfaceCommand::of(C::QuitApplication));
    return ok_command(command);
  }
  if (command == "openLog") {
    post_window_event(host, SurfaceCommand::of(C::OpenLog));
    return ok_command(command);
  }
  if (command == "restart") return restart_or_replace_process(host, false);
  if (command == "openMenu") {
    const std::string menu = string_or(request, "menu", "super");
    json::Value session;
    if (auto open = host_window_services(host).open_menu_session) {
      auto opened = open(host, menu);
      if (!opened) return failed_command(command, opened.error().to_string());
      session = std::move(*opened);
    }
    json::Object reply = ok(true);
    reply.push_back("command", command);
    reply.push_back("sessionId", member_or_null(session, "sessionId"));
    reply.push_back("action", member_or_null(session, "action"));
    return json::Value(std::move(reply));
  }
  if (command == "openPanel") {
    auto show = host_window_services(host).show_panel;
    if (!show) {
      const auto& handlers = host.shared->services.request_handlers;
      if (auto it = handlers.find("panel.show"); it != handlers.end()) show = it->second;
    }
    Result<json::Value> answer = show ? show(host, json::Value(json::Object{}))
                                      : Result<json::Value>(std::unexpected(Error::not_found("panel.show")));
    if (!answer) {
      warn(host, "页面不存在");
      return failed_command(command, answer.error().to_string());
    }
    json::Object reply = ok(true);
    reply.push_back("command", command);
    reply.push_back("shown", member_or_null(*answer, "shown"));
    return json::Value(std::move(reply));
  }
  if (command == "openClipboard") {
    show_clipboard_window(host, false, false, 0);
    return ok_command(command);
  }
  if (command == "setShowTrayIcon") {
    const bool show = bool_or(request, "show", true);
    if (auto error = save_window_preferences(host, std::nullopt, show)) {
      return report_window_settings_failure(host, command, *error);
    }
    json::Object reply = ok(true);
    reply.push_back("showTrayIcon", show);
    return json::Value(std::move(reply));
  }
  if (command == "setCloseBehavior") {
    std::string behavior = close_behavior_of(request);
    if (auto error = save_window_preferences(host, behavior, std::nullopt)) {
      return report_window_settings_failure(host, command, *error);
    }
    json::Object reply = ok(true);
    reply.push_back("closeBehavior", std::move(behavior));
    return json::Value(std::move(reply));
  }
  json::Object reply = ok(false);
  reply.push_back("reason", "unknown-command");
  reply.push_back("command", command);
  return json::Value(std::move(reply));
}

json::Value panel_report(const Host& host, const json::Value& request) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return refusal("unknown-kind");
  HostWindowRegistry& w = r->windows;
  w.panel_can_go_back = bool_or(request, "canGoBack", false);
  if (const std::string* folder = string_key(request, "currentFolderId")) {
    const std::string_view trimmed = text::trim(*folder);
    if (!trimmed.empty() && trimmed != kDetachedFolder) w.panel_folder_id = std::string(trimmed);
  }
  json::Object reply = ok(true);
  reply.push_back("canGoBack", w.panel_can_go_back);
  reply.push_back("currentFolderId", w.panel_folder_id ? json::Value(*w.panel_folder_id) : json::Value());
  return json::Value(std::move(reply));
}

json::Value panel_command(const Host& host, const json::Value& request) {
  const std::string command = string_or(request, "command", "");
  const auto queue = [&](C code) {
    post_window_event(host, SurfaceCommand::of(code));
    return ok_command(command);
  };
  if (command == "back") return queue(C::PanelBack);
  if (command == "refresh") return queue(C::PanelRefresh);
  if (command == "settings") return queue(C::PanelOpenSettings);
  if (command == "close") {
    if (auto hide = host_window_services(host).hide_panel_window) hide(host);
    json::Object reply = ok(true);
    reply.push_back("visible", false);
    return json::Value(std::move(reply));
  }
  return refusal("unknown-command");
}

json::Value clipboard_report(const Host& host, const json::Value& request) {
  std::string_view source = kClipboardLabel;
  if (const json::Value* value = request.find("sourceHostWindow")) {
    const std::string* text = value->as_string();
    if (text == nullptr) return refusal("unknown-source-window");
    if (*text == kMainLabel) {
      source = kMainLabel;
    } else if (*text == kPanelLabel) {
      source = kPanelLabel;
    } else if (*text != kClipboardLabel) {
      return refusal("unknown-source-window");
    }
  }
  const bool focus = bool_or(request, "requestHostKeyboardFocus", false);
  if (source != kClipboardLabel) {
    if (focus) focus_host_window(host, source);
    return json::Value(ok(true));
  }
  const std::string route = string_or(request, "route", "/clipboard");
  const bool editing = bool_or(request, "isClipboardEditing", false);
  {
    const SteadyTime now = host.shared->clock.steady_now();
    auto state = lock_host_state(*host.shared);
    if (auto r = window_registry(*state)) {
      HostWindowRegistry& w = r->windows;
      if (route != w.clipboard_route) drop_key_commands(*r);
      w.clipboard_route = route;
      bool& clipboard_editing = r->surfaces.is_clipboard_editing;
      if (editing) {
        if (!clipboard_editing) {
          drop_key_commands(*r);
          renew_input_session(*r, now);
        }
        clipboard_editing = true;
      } else if (!(focus && is_clipboard_route(route))) {
        clipboard_editing = false;
      }
    }
  }
  if (focus) focus_host_window(host, kClipboardLabel);
  json::Object reply = ok(true);
  reply.push_back("route", route);
  reply.push_back("isClipboardEditing", editing);
  reply.push_back("requestHostKeyboardFocus", focus);
  return json::Value(std::move(reply));
}

}  // namespace

json::Value host_chrome_command(const Host& host, const json::Value& request) {
  if (!request.is_object()) return refusal("unknown-kind");
  const std::string kind = string_or(request, "kind", "");
  if (kind == "appHostChrome" || kind == "mainHostChrome") return json::Value(ok(true));
  if (kind == "appHostCommand") {
    if (string_or(request, "command", "") != "open") return refusal("unknown-command");
    const std::string route = string_or(request, "route", "/main");
    set_main_route(host, route);
    json::Object reply = ok(true);
    reply.push_back("route", route);
    return json::Value(std::move(reply));
  }
  if (kind == "mainHostCommand") return main_command(host, request);
  if (kind == "panelHostChrome") return panel_report(host, request);
  if (kind == "panelHostCommand") return panel_command(host, request);
  if (kind == "clipboardHostChrome") return clipboard_report(host, request);
  return refusal("unknown-kind");
}

}  // namespace vantrell
