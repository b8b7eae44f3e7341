#include "core/paste/host/surface_dismissal.h"

#include <fmt/format.h>

#include "core/paste/host/surface_command_queue.h"

namespace vantrell {

namespace {

void call(const std::function<void(const Host&)>& f, const Host& host) {
  if (f) f(host);
}

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", true);
  return json::Value(std::move(reply));
}

}  // namespace

Result<json::Value> clip_window_hide(const Host& host, const json::Value& /*params*/) {
  auto state = lock_host_state(*host.shared);
  if (SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>()) {
    hide_clipboard_surface(*surfaces, host.shared->clock.steady_now());
  }
  return ok_reply();
}

void dismiss_surface_by_name(const Host& host, const SurfaceDismissServices& services, std::string_view surface) {
  if (surface == "main") call(services.hide_main_window, host);
  if (surface == "panel") call(services.hide_panel_window, host);
  if (surface == "clipboard") call(services.hide_clipboard_window, host);
  if (surface == "copy-toast") call(services.hide_copy_toast, host);
  if (surface == "super-menu") call(services.close_super_menu, host);
  if (surface == "quick-paste") call(services.close_quick_paste_overlay, host);
}

std::string escape_input_token_text(std::pair<std::uint64_t, std::uint64_t> token) {
  return fmt::format("{:016x}{:016x}", token.first, token.second);
}

json::Value clipboard_window_snapshot(const Host& host, const SurfaceDismissServices& services,
                                      std::optional<std::string_view> escape_token,
                                      std::optional<std::string_view> escape_input_token) {
  {
    auto state = lock_host_state(*host.shared);
    if (SurfaceCommandState* s = state->parts.find<SurfaceCommandState>()) {
      const std::string input_token = escape_input_token_text(s->escape_input_token);
      const bool hide = s->flags.clipboard_shown && escape_token && s->clipboard_window_ready &&
                        *escape_token == s->escape_token &&
                        (!escape_input_token || *escape_input_token == input_token) && !s->view_dialog_open &&
                        !s->view_overlay_open && !(s->popup.open && s->popup.owner == "clipboard") &&
                        !s->is_clipboard_editing;
      if (hide) hide_clipboard_surface(*s, host.shared->clock.steady_now());
    }
  }
  return services.clipboard_host_state ? services.clipboard_host_state(host) : json::Value();
}

}  // namespace vantrell
