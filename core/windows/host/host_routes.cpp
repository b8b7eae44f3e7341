#include "core/windows/host/host_routes.h"

#include "core/base/text.h"
#include "core/host/host_events.h"
#include "core/verbs/settings_pages.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell {

namespace {

std::string_view route_path(std::string_view route) { return route.substr(0, route.find_first_of("?#")); }

}  // namespace

bool is_main_window_route(std::string_view route) {
  const std::string path = text::ascii_lower(route_path(route));
  for (std::string_view root : {"/main", "/docs", "/settings"}) {
    if (path == root) return true;
    if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') return true;
  }
  return false;
}

bool is_clipboard_route(std::string_view route) {
  const std::string path = text::ascii_lower(route_path(text::trim(route)));
  return path.empty() || path == "/clipboard";
}

std::optional<std::string> take_pending_route(const Host& host, std::string_view label) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return std::nullopt;
  auto& routes = r->facts.window_routes;
  auto it = routes.find(label);
  if (it == routes.end()) return std::nullopt;
  std::string route = std::move(it->second);
  routes.erase(it);
  return route;
}

void set_main_route(const Host& host, std::string_view route) {
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return;
  r->facts.window_routes.insert_or_assign(std::string(kMainLabel), std::string(route));
  r->surfaces.flags.main_shown = true;
  post_window_command(*r, SurfaceCommand::of(SurfaceCommandCode::ShowMain), true, now);
}

void navigate_main_window(const Host& host, std::string_view route) {
  std::string trimmed(text::trim(route));
  if (trimmed.empty()) trimmed = "/clipboard";
  if (is_main_window_route(trimmed)) {
    set_main_route(host, trimmed);
    return;
  }
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r) return;
    r->facts.window_routes.insert_or_assign(std::string(kClipboardLabel), trimmed);
  }
  show_clipboard_window(host, false, false, 0);
}

void navigate_host_route(const Host& host, std::string_view page) {
  const std::string route = settings_page_route(page);
  set_main_route(host, route);
  json::Object payload;
  payload.push_back("route", route);
  payload.push_back("page", std::string(page));
  notify_host_event(*host.shared, "navigate", json::Value(std::move(payload)));
}

}  // namespace vantrell
