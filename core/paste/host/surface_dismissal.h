#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"

// Closing the program's windows on request: the history window's hide
// request, closing a surface a panel names, and an Escape press the history
// window's own UI left unhandled.
namespace vantrell {

// What the neighbouring window subsystems do for these operations; an empty
// member is a service that is absent and is skipped.
struct SurfaceDismissServices {
  std::function<void(const Host&)> hide_main_window;
  std::function<void(const Host&)> hide_panel_window;
  // The host window command "hide" for the window kind "clipboard".
  std::function<void(const Host&)> hide_clipboard_window;
  // Hides the copy toast with the reason "dismiss".
  std::function<void(const Host&)> hide_copy_toast;
  std::function<void(const Host&)> close_super_menu;
  // Closes the quick-paste overlay with its state reset.
  std::function<void(const Host&)> close_quick_paste_overlay;
  // The clipboard window's state object.
  std::function<json::Value(const Host&)> clipboard_host_state;
};

// "clip.window.hide": hides the history window; always {"ok": true}.
Result<json::Value> clip_window_hide(const Host& host, const json::Value& params);

// Closes "main", "panel", "clipboard", "copy-toast", "super-menu" or
// "quick-paste" (exact names); any other name does nothing.
void dismiss_surface_by_name(const Host& host, const SurfaceDismissServices& services, std::string_view surface);

// The input session token as text: each half as 16 lower-case hexadecimal
// digits, the first half first.
std::string escape_input_token_text(std::pair<std::uint64_t, std::uint64_t> token);

// Hides the history window when the press belongs to its current showing
// and input session and nothing on screen needs the key; then the window's
// state either way.
json::Value clipboard_window_snapshot(const Host& host, const SurfaceDismissServices& services,
                                      std::optional<std::string_view> escape_token,
                                      std::optional<std::string_view> escape_input_token);

}  // namespace vantrell
