#include "ui/native/clipboard_window_policy.h"

#include <cmath>

#include "platform/window_system.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_subclass.h"

namespace vantrell::ui {

namespace {
constexpr std::uint32_t kSwpFrameNoChange = 0x37;
}  // namespace

NativeResult apply_clipboard_placement(Hwnd window, double client_width, double client_height,
                                       std::optional<ScreenPosition> position, bool fixed_height) {
  if (!std::isfinite(client_width) || !std::isfinite(client_height) || client_width <= 0 || client_height <= 0) {
    return std::unexpected(client_size_text());
  }
  NativeThreadState& state = native_thread_state();
  if (fixed_height) {
    state.minimum_client_heights[window] = client_height;
  } else {
    state.minimum_client_heights.erase(window);
  }
  auto& w = *native_platform()->windows;
  if (auto it = state.move_styles.find(window); it != state.move_styles.end()) {
    it->second.resizable = !fixed_height;
    if (auto styled = apply_clipboard_move_style(window, it->second.token); !styled) return styled;
  } else {
    const auto style = static_cast<std::uint32_t>(w.get_window_long(window, platform::kGwlStyle));
    const std::uint32_t wanted = fixed_height ? (style & ~platform::kWsThickFrame) : (style | platform::kWsThickFrame);
    (void)w.set_window_long(window, platform::kGwlStyle, wanted);
    if (!w.set_window_pos(window, 0, 0, 0, 0, 0, kSwpFrameNoChange)) return std::unexpected(system_error_text());
  }
  return place_native_window(window, position, ClientSize{client_width, client_height});
}

NativeResult register_clipboard_window_policy(Hwnd window) {
  NativePlatform& platform = *native_platform();
  if (!owned_by_this_thread(platform, window)) {
    return std::unexpected(std::string("Clipboard movement policy requires an owned UI-thread window."));
  }
  NativeThreadState& state = native_thread_state();
  auto it = state.move_styles.find(window);
  if (it == state.move_styles.end()) {
    ClipboardMoveStyle entry;
    entry.token = next_token(state.move_style_counter);
    const auto style = static_cast<std::uint32_t>(platform.windows->get_window_long(window, platform::kGwlStyle));
    entry.resizable = (style & platform::kWsThickFrame) != 0;
    it = state.move_styles.emplace(window, entry).first;
  }
  if (auto styled = apply_clipboard_move_style(window, it->second.token); !styled) return styled;
  if (!owned_by_this_thread(platform, window)) {
    return std::unexpected(std::string("Clipboard resize policy requires an owned UI-thread window."));
  }
  native_thread_state().resize_set.insert(window);
  return {};
}

}  // namespace vantrell::ui
