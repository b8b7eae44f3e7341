#include "ui/native/native_subclass.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/windows/resize_zone.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/window_system.h"
#include "ui/native/caption_regions.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

namespace p = platform;

constexpr std::uint32_t kSwpFrameNoChange = 0x37;
constexpr std::int64_t kMaNoActivate = 3;
constexpr std::uint32_t kExStylePolicyMask = 0xF7FBFF7Fu;

p::WindowSystem& windows() { return *native_platform()->windows; }

p::Point lparam_point(std::int64_t lparam) {
  return {static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
}

std::uint32_t window_style(Hwnd window) {
  return static_cast<std::uint32_t>(windows().get_window_long(window, p::kGwlStyle));
}

bool is_sizing_code(std::int64_t code) { return code >= p::kHtLeft && code <= p::kHtBottomRight; }

ClipboardMoveStyle* move_style(Hwnd window) {
  auto& styles = native_thread_state().move_styles;
  auto it = styles.find(window);
  return it == styles.end() ? nullptr : &it->second;
}

void move_style_rule(Hwnd window, p::StyleChange& change) {
  ClipboardMoveStyle* entry = move_style(window);
  if (entry == nullptr) return;
  if (entry->hold_count == 0 && ((change.new_style ^ change.old_style) & p::kWsThickFrame) != 0) {
    entry->resizable = (change.new_style & p::kWsThickFrame) != 0;
  }
  change.new_style &= ~p::kWsMaximizeBox;
  if (entry->moving || !entry->resizable) {
    change.new_style &= ~p::kWsThickFrame;
  } else {
    change.new_style |= p::kWsThickFrame;
  }
}

std::int64_t minimum_height_rule(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                                 double minimum) {
  const std::int64_t result = windows().def_subclass_proc(window, message, wparam, lparam);
  const auto outer = windows().window_rect(window);
  const auto client = windows().client_rect(window);
  const std::uint32_t dpi = native_platform()->monitors->dpi_for_window(window);
  if (!outer || !client || dpi == 0) return result;
  const std::int64_t non_client = static_cast<std::int64_t>(outer->height()) - client->height();
  if (non_client < 0 || client->height() < 0 || !std::isfinite(minimum) || minimum <= 0) return result;
  const double u = std::round(minimum * dpi / 96.0);
  if (u < 1 || u > 2147483647.0) return result;
  const std::int64_t total = non_client + static_cast<std::int64_t>(u);
  if (total > std::numeric_limits<std::int32_t>::max()) return result;
  auto* info = reinterpret_cast<p::MinMaxInfo*>(static_cast<std::intptr_t>(lparam));
  info->min_track_size.y = static_cast<std::int32_t>(total);
  return result;
}

std::int64_t clipboard_hit_test(Hwnd window, std::int64_t lparam) {
  auto& w = windows();
  const p::Point screen = lparam_point(lparam);
  const auto local = w.screen_to_client(window, screen);
  if (!local) return p::kHtClient;
  const auto client = w.client_rect(window);
  if (!client) return p::kHtClient;
  const std::int32_t width = client->width();
  const std::int32_t height = client->height();
  const bool sizeable = (window_style(window) & p::kWsThickFrame) != 0 && !w.is_zoomed(window) && !w.is_iconic(window);
  if (local->x < 0 || local->y < 0 || local->x >= width || local->y >= height) {
    const auto outer = w.window_rect(window);
    if (!outer || !outer->contains(screen)) return p::kHtNowhere;
    const std::int64_t r = w.def_window_proc(window, p::kWmNcHitTest, 0, lparam);
    return (sizeable || !is_sizing_code(r)) ? r : p::kHtClient;
  }
  const std::uint32_t dpi = native_platform()->monitors->dpi_for_window(window);
  if (sizeable) {
    const std::int32_t border = dpi < 16 ? 1 : static_cast<std::int32_t>((3 * dpi + 48) / 96);
    const std::int64_t zone = clipboard_resize_hit_test(local->x, local->y, width, height, border);
    if (is_sizing_code(zone)) return zone;
  }
  return caption_hit_test(window, local->x, local->y, width, height, dpi) == CaptionHit::Caption ? p::kHtCaption
                                                                                                 : p::kHtClient;
}

std::int64_t general_hit_test(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
  auto& w = windows();
  const auto local = w.screen_to_client(window, lparam_point(lparam));
  const auto client = local ? w.client_rect(window) : std::nullopt;
  if (!local || !client) return w.def_subclass_proc(window, message, wparam, lparam);
  const std::uint32_t dpi = native_platform()->monitors->dpi_for_window(window);
  const CaptionHit caption = caption_hit_test(window, local->x, local->y, client->width(), client->height(), dpi);
  if (caption == CaptionHit::Unknown) return w.def_subclass_proc(window, message, wparam, lparam);
  if ((window_style(window) & p::kWsThickFrame) != 0) {
    std::int32_t border = saturate_i32(std::round(8.0 * dpi / 96.0));
    if (border < 2) border = 1;
    const std::int64_t zone = resize_zone_hit_test(local->x, local->y, client->width(), client->height(), border);
    if (zone != p::kHtClient) return zone;
  }
  return caption == CaptionHit::Caption ? p::kHtCaption : p::kHtClient;
}

void cleanup(Hwnd window, std::uint64_t id) {
  remove_caption_region(window);
  NativeThreadState& state = native_thread_state();
  state.frame_insets.erase(window);
  state.popup_input_regions.erase(window);
  state.minimum_client_heights.erase(window);
  state.dispatch.erase(window);
  windows().remove_window_subclass(window, &native_window_subclass_proc, id);
}

}  // namespace

bool set_hit_test_passthrough(bool on) { return std::exchange(native_thread_state().hit_test_passthrough, on); }

std::int64_t clipboard_resize_hit_test(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                       std::int32_t border) {
  if (border <= 0) return p::kHtClient;
  return resize_zone_hit_test(x, y, width, height, border);
}

bool clipboard_move_registration_current(Hwnd window, std::uint64_t token) {
  const ClipboardMoveStyle* entry = move_style(window);
  return entry != nullptr && entry->token == token;
}

NativeResult apply_clipboard_move_style(Hwnd window, std::uint64_t token) {
  ClipboardMoveStyle* entry = move_style(window);
  if (entry == nullptr || entry->token != token) return {};
  const std::uint32_t wanted = (entry->resizable && !entry->moving) ? p::kWsThickFrame : 0;
  const std::uint32_t old_style = window_style(window);
  const std::uint32_t style = (old_style & ~(p::kWsThickFrame | p::kWsMaximizeBox)) | wanted;
  if (style == old_style) return {};
  ++entry->hold_count;
  p::set_last_error(0);
  const std::int64_t previous = windows().set_window_long(window, p::kGwlStyle, style);
  const std::uint32_t error = p::last_error();
  if (ClipboardMoveStyle* after = move_style(window); after != nullptr && after->token == token) {
    if (after->hold_count > 0) --after->hold_count;
  }
  if (!clipboard_move_registration_current(window, token)) return {};
  if (previous == 0 && error != 0) {
    return std::unexpected("Cannot update clipboard move style: " + win32_error_code_text(error));
  }
  if (!windows().set_window_pos(window, 0, 0, 0, 0, 0, kSwpFrameNoChange) &&
      clipboard_move_registration_current(window, token)) {
    return std::unexpected("Cannot apply clipboard move frame: " + system_error_text());
  }
  return {};
}

NativeResult end_clipboard_move(Hwnd window, std::uint64_t token) {
  if (ClipboardMoveStyle* entry = move_style(window); entry != nullptr && entry->token == token) entry->moving = false;
  return apply_clipboard_move_style(window, token);
}

std::expected<std::int64_t, std::string> run_clipboard_move(Hwnd window, std::uint32_t message,
                                                            std::uint64_t wparam, std::int64_t lparam) {
  ClipboardMoveStyle* entry = move_style(window);
  if (entry == nullptr) return windows().def_subclass_proc(window, message, wparam, lparam);
  const std::uint64_t token = entry->token;
  entry->moving = true;
  auto end_by_guard = [&] {
    if (auto ended = end_clipboard_move(window, token); !ended) {
      const std::string line = "Vantrell native window: " + ended.error() + "\n";
      std::fputs(line.c_str(), stderr);
    }
  };
  if (auto styled = apply_clipboard_move_style(window, token); !styled) {
    end_by_guard();
    return std::unexpected(styled.error());
  }
  if (!clipboard_move_registration_current(window, token)) {
    end_by_guard();
    return 0;
  }
  const std::int64_t result = windows().def_subclass_proc(window, message, wparam, lparam);
  if (auto ended = end_clipboard_move(window, token); !ended) return std::unexpected(ended.error());
  return result;
}

std::int64_t native_window_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data) {
  auto& w = windows();
  NativeThreadState& state = native_thread_state();

  // Rule 1: the clipboard window's move style.
  if (message == p::kWmNcDestroy) {
    state.move_styles.erase(window);
  } else if (move_style(window) != nullptr) {
    if (message == p::kWmStyleChanging && static_cast<std::int64_t>(wparam) == p::kGwlStyle && lparam != 0) {
      move_style_rule(window, *reinterpret_cast<p::StyleChange*>(static_cast<std::intptr_t>(lparam)));
    } else if (message == p::kWmSysCommand) {
      const auto command = static_cast<std::uint32_t>(wparam & 0xFFF0);
      if (command == p::kScMaximize) return 0;
      const bool moving = move_style(window)->moving;
      if ((command == p::kScSize || command == p::kScMove) && moving) return 0;
      if (command == p::kScMove) {
        auto moved = run_clipboard_move(window, message, wparam, lparam);
        if (moved) return *moved;
        push_native_window_error(window, std::move(moved.error()), nullptr);
        return 0;
      }
    }
  }

  // Rule 2: minimum height, hit-test passthrough, the dispatcher.
  if (message == p::kWmGetMinMaxInfo && lparam != 0) {
    if (auto it = state.minimum_client_heights.find(window); it != state.minimum_client_heights.end()) {
      return minimum_height_rule(window, message, wparam, lparam, it->second);
    }
  }
  if (message == p::kWmNcHitTest && state.hit_test_passthrough) return p::kHtClient;
  if (message == kNativeDispatchMessage) {
    drain_native_window_steps(window);
    return 0;
  }

  // Rule 3: the clipboard resize policy, then every window.
  if (message == p::kWmNcDestroy) native_thread_state().resize_set.erase(window);
  if (native_thread_state().resize_set.contains(window)) {
    if (message == p::kWmNcHitTest) return clipboard_hit_test(window, lparam);
    if (message == p::kWmNcLButtonDown && is_sizing_code(static_cast<std::int64_t>(wparam))) {
      if ((window_style(window) & p::kWsThickFrame) != 0 && !w.is_zoomed(window) && !w.is_iconic(window)) {
        return w.def_window_proc(window, message, wparam, lparam);
      }
      return 0;
    }
  }
  switch (message) {
    case p::kWmSize:
    case p::kWmDpiChanged:
      invalidate_caption_region(window);
      break;
    case p::kWmMouseActivate:
      if ((static_cast<std::uint32_t>(w.get_window_long(window, p::kGwlExStyle)) & p::kWsExNoActivate) != 0) {
        return kMaNoActivate;
      }
      break;
    case p::kWmStyleChanging:
      if (static_cast<std::int64_t>(wparam) == p::kGwlExStyle && lparam != 0 && ref_data != 2) {
        auto* change = reinterpret_cast<p::StyleChange*>(static_cast<std::intptr_t>(lparam));
        std::uint32_t style = (change->new_style & kExStylePolicyMask) | p::kWsExToolWindow;
        if (ref_data == 1) style |= p::kWsExNoActivate;
        change->new_style = style;
        return 0;
      }
      break;
    case p::kWmNcHitTest:
      return general_hit_test(window, message, wparam, lparam);
    case p::kWmNcDestroy:
      cleanup(window, id);
      break;
    default:
      break;
  }
  return w.def_subclass_proc(window, message, wparam, lparam);
}

}  // namespace vantrell::ui
