#include "ui/native/native_host_window.h"

#include <cmath>

#include "core/base/ui_language.h"
#include "core/json/json_value.h"
#include "platform/window_system.h"
#include "ui/native/clipboard_window_policy.h"
#include "ui/native/native_dispatcher.h"
#include "ui/native/native_platform.h"
#include "ui/native/native_window.h"

namespace vantrell::ui {

namespace {

constexpr std::uint64_t kUpkeepIntervalNs = 49'999'999;
constexpr double kSlideMs = 150;

std::string replaced_text() {
  return std::string(bilingual("主窗口句柄已被替换，旧任务已取消。",
                               "Native host HWND was replaced; old tasks have been retired."));
}

std::optional<ScreenPosition> truncated(std::optional<ScreenPoint> point) {
  if (!point) return std::nullopt;
  return ScreenPosition{saturate_i32(std::trunc(point->x)), saturate_i32(std::trunc(point->y))};
}

// Restores the previous current owner when a scope ends.
struct OwnerScope {
  NativeOwner previous;
  ~OwnerScope() { set_current_native_owner(std::move(previous)); }
};

NativeResult save_clipboard_geometry(NativeHostWindow& record, const NativeHostContext& context) {
  auto metrics = native_window_metrics(record.window);
  if (!metrics) return std::unexpected(metrics.error());
  const NativeWindowMetrics& m = *metrics;
  const bool same_rect = record.saved_geometry_present && record.saved_left == m.left && record.saved_top == m.top &&
                         record.saved_client_width == m.client_width &&
                         record.saved_client_height == m.client_height;
  const bool empty = m.client_width == 0 || m.client_height == 0;
  if (same_rect && (record.saved_scale == m.scale || empty)) return {};
  if (!same_rect && empty) return {};
  if (std::isnormal(m.scale) && m.scale > 0) {
    context.host->save_host_window_state("clipboard", m.left / m.scale, m.top / m.scale, m.client_width / m.scale,
                                         m.client_height / m.scale);
  }
  record.saved_geometry_present = true;
  record.saved_scale = m.scale;
  record.saved_left = m.left;
  record.saved_top = m.top;
  record.saved_client_width = m.client_width;
  record.saved_client_height = m.client_height;
  return {};
}

NativeResult start_clipboard_slide(NativeHostWindow& record, const NativeHostContext& context, ScreenPoint target,
                                   bool toward_edge) {
  const auto generation = context.host->begin_edge_slide(toward_edge);
  if (!generation) return {};
  auto metrics = native_window_metrics(record.window);
  if (!metrics) return std::unexpected(metrics.error());
  record.slide_path = ease_out_path(metrics->left, metrics->top, target.x, target.y);
  record.slide_start = context.clock->steady_now();
  record.slide_generation = *generation;
  record.slide_toward_edge = toward_edge;
  return {};
}

NativeResult step_clipboard_slide(NativeHostWindow& record, const NativeHostContext& context) {
  if (!record.slide_path) return {};
  const std::uint64_t generation = record.slide_generation;
  const bool toward = record.slide_toward_edge;
  if (!context.host->edge_slide_still_applies(generation, toward)) {
    record.slide_path.reset();
    return {};
  }
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(context.clock->steady_now() - record.slide_start).count();
  const double t = std::min(std::max(elapsed_ms, 0.0) / kSlideMs, 1.0);
  const std::size_t last = record.slide_path->size() - 1;
  const auto index = static_cast<std::size_t>(std::floor(t * static_cast<double>(last)));
  const DockPoint point = (*record.slide_path)[index];
  SurfaceHostRef host = context.host;
  OwnerScope scope{set_current_native_owner(make_native_owner(
      [host, generation, toward] { return host->edge_slide_still_applies(generation, toward); },
      current_native_owner()))};
  const ScreenPosition position{saturate_i32(std::trunc(point.x)), saturate_i32(std::trunc(point.y))};
  auto queued = queue_native_window_step(
      record.window, [position](Hwnd hwnd) { return place_native_window(hwnd, position, std::nullopt); });
  if (index == last) record.slide_path.reset();
  return queued;
}

NativeResult run_clipboard_caption_drag(NativeHostWindow& record, const NativeHostContext& context) {
  auto window = resolve_native_window(record.window);
  if (!window) return std::unexpected(window.error());
  if (*window != context.host->clipboard_window_handle()) {
    return std::unexpected(std::string(
        bilingual("标题栏拖动属于已失效的原生窗口。", "Caption drag belongs to a retired native window.")));
  }
  SurfaceHostRef host = context.host;
  return queue_native_window_step(*window, [host](Hwnd hwnd) -> NativeResult {
    if (auto failed = host->begin_clipboard_caption_drag(hwnd)) return std::unexpected(*failed);
    return {};
  });
}

NativeResult queue_placement(Hwnd window, std::pair<double, double> size, std::optional<ScreenPosition> position,
                             bool fixed) {
  return queue_native_placement(window, position, size.first, size.second, fixed);
}

NativeResult run_command(NativeHostWindow& record, const NativeHostContext& context, const SurfaceCommand& command) {
  SurfaceHost& host = *context.host;
  const Hwnd window = record.window;
  switch (command.code) {
    case 0:
      record.slide_path.reset();
      return queue_native_window_step(window, [](Hwnd hwnd) { return hide_native_window(hwnd); });
    case 1: {
      record.slide_path.reset();
      const bool folded = host.hide_policy_folded();
      if (auto queued = queue_native_no_activate(window, host.is_caption_drag_window()); !queued) return queued;
      const auto size = host.clipboard_window_size(folded);
      std::optional<ScreenPosition> position = truncated(host.clipboard_show_position(size.first, size.second));
      if (!position) position = truncated(host.edge_reveal_position());
      if (auto queued = queue_placement(window, size, position, folded); !queued) return queued;
      if (host.query_window_flag(command.flag_query)) {
        return queue_native_raise(window, host.window_flag_matches_id(command), host.clipboard_focus_allowed());
      }
      return {};
    }
    case 2:
    case 3: {
      record.slide_path.reset();
      const bool folded = command.code == 2;
      if (auto queued = queue_placement(window, host.clipboard_window_size(folded), std::nullopt, folded); !queued) {
        return queued;
      }
      return queue_native_raise(window, false, false);
    }
    case 4: {
      const auto target = host.edge_hide_target();
      if (!target) {
        host.clear_edge_hide();
        return {};
      }
      return start_clipboard_slide(record, context, *target, true);
    }
    case 5: {
      const auto target = host.edge_reveal_position();
      if (!target) return {};
      return start_clipboard_slide(record, context, *target, false);
    }
    default:
      return run_clipboard_caption_drag(record, context);
  }
}

bool for_clipboard_window(const SurfaceCommand& command) {
  return command.code <= 5 || (command.code == 6 && command.kind == "clipboard");
}

json::Value chrome_record(SurfaceHost& host, bool request_focus) {
  json::Object record;
  record.push_back("kind", json::Value("clipboardHostChrome"));
  record.push_back("route", json::Value(host.clipboard_window_route()));
  record.push_back("sourceHostWindow", json::Value("clipboard"));
  record.push_back("isClipboardEditing", json::Value(false));
  if (request_focus) record.push_back("requestHostKeyboardFocus", json::Value(true));
  return json::Value(std::move(record));
}

}  // namespace

std::expected<NativeHostWindow, std::string> attach_native_host_window(Hwnd raw, const NativeHostContext& context) {
  auto window = resolve_native_window(raw);
  if (!window) return std::unexpected(window.error());
  SurfaceHost& host = *context.host;
  if (context.captions != nullptr) {
    context.captions->install_caption_subclass(*window);
    if (*window != 0 && !context.headless) {
      SurfaceHostRef clone = context.host;
      context.captions->set_caption_callback(*window, [clone](bool flag) {
        if (flag) {
          clone->spawn_clipboard_window_thread();
        } else {
          clone->set_keyboard_focus_request();
        }
      });
    }
  }
  if (auto queued = queue_native_window_step(*window, [](Hwnd hwnd) { return make_native_tool_window(hwnd); });
      !queued) {
    return std::unexpected(queued.error());
  }
  if (auto queued = queue_native_window_step(*window, [](Hwnd hwnd) { return register_clipboard_window_policy(hwnd); });
      !queued) {
    return std::unexpected(queued.error());
  }
  NativeHostWindow record;
  record.surface_pair = host.surface_window_handles();
  record.caption_drag_state = context.captions != nullptr ? context.captions->subclassed_window_busy(*window) : 0;
  record.window = *window;
  record.last_foreground = native_platform()->windows->foreground_window();
  host.set_clipboard_window_handle(*window);
  host.ui_window_activation_changed(false);
  host.set_surface_visible_flag(false);
  if (auto queued = queue_native_no_activate(*window, host.is_caption_drag_window()); !queued) {
    return std::unexpected(queued.error());
  }
  const auto saved = host.restore_host_window_state("clipboard");
  std::optional<ScreenPosition> position;
  if (saved && saved->position_kind == SavedWindowGeometry::PositionKind::Dip) {
    auto metrics = native_window_metrics(*window);
    const double s = metrics ? metrics->scale : 1.0;
    position = ScreenPosition{saturate_i32(std::round(saved->x * s)), saturate_i32(std::round(saved->y * s))};
  } else if (saved && saved->position_kind == SavedWindowGeometry::PositionKind::Physical) {
    position = ScreenPosition{saturate_i32(saved->x), saturate_i32(saved->y)};
  }
  const auto size = saved && saved->size ? *saved->size : host.clipboard_window_size(false);
  if (auto queued = queue_placement(*window, size, position, false); !queued) return std::unexpected(queued.error());
  return record;
}

std::expected<std::vector<SurfaceCommand>, std::string> native_host_tick(NativeHostWindow& record, Hwnd raw,
                                                                         const NativeHostContext& context,
                                                                         bool suppress_upkeep) {
  auto window = resolve_native_window(raw);
  if (!window) return std::unexpected(window.error());
  SurfaceHost& host = *context.host;
  if (*window != record.window || *window != host.clipboard_window_handle()) {
    return std::unexpected(replaced_text());
  }
  const SurfaceWindowPair pair = host.surface_window_handles();
  if (auto error = take_native_window_error(*window)) {
    host.retire_clipboard_surface(pair);
    return std::unexpected(*error);
  }
  std::vector<SurfaceCommand> handed_back;
  if (!record.initialised) {
    if (native_window_work_pending(*window)) return handed_back;
    record.initialised = true;
    host.ui_window_activation_changed(true);
    host.set_surface_visible_flag(true);
    if (auto saved = save_clipboard_geometry(record, context); !saved) return std::unexpected(saved.error());
  }

  const Hwnd foreground = native_platform()->windows->foreground_window();
  if (foreground != record.last_foreground) {
    record.last_foreground = foreground;
    host.handle_foreground_event();
  }

  const std::uint8_t drag = context.captions != nullptr ? context.captions->subclassed_window_busy(*window) : 0;
  const SurfaceWindowPair now_pair = host.surface_window_handles();
  const bool pair_changed = now_pair != record.surface_pair;
  const std::uint8_t previous_drag = record.caption_drag_state;
  record.caption_drag_state = drag;
  record.surface_pair = now_pair;
  if (pair_changed) {
    if (drag == 1) host.report_caption_drag(now_pair, true);
  } else if (drag <= 1 && drag != previous_drag) {
    host.report_caption_drag(now_pair, drag == 1);
  }

  const SteadyTime now = context.clock->steady_now();
  bool upkeep_due = !record.last_upkeep;
  if (record.last_upkeep) {
    const auto since = now - *record.last_upkeep;
    if (since > std::chrono::nanoseconds(kUpkeepIntervalNs)) {
      upkeep_due = true;
    } else if (auto deadline = host.pending_timer_remaining(); deadline && *deadline <= now) {
      upkeep_due = true;
    }
  }
  if (upkeep_due) {
    if (!suppress_upkeep) host.host_window_upkeep();
    record.last_upkeep = now;
  }

  if (auto wish = host.take_no_activate_change()) {
    OwnerScope scope{push_no_activate_owner(context.host, *wish)};
    if (auto queued = queue_native_no_activate(*window, *wish); !queued) return std::unexpected(queued.error());
  }

  for (int taken = 0; taken < kSurfaceCommandsPerTick; ++taken) {
    auto command = host.take_surface_command();
    if (!command) break;
    if (!for_clipboard_window(*command)) {
      handed_back.push_back(std::move(*command));
      continue;
    }
    if (!host.window_action_allowed(*command)) continue;
    OwnerScope scope{push_window_event_owner(context.host, *command)};
    if (auto ran = run_command(record, context, *command); !ran) return std::unexpected(ran.error());
  }

  if (auto stepped = step_clipboard_slide(record, context); !stepped) return std::unexpected(stepped.error());
  record.native_work_pending = native_window_work_pending(*window);
  if (!record.native_work_pending) {
    if (auto saved = save_clipboard_geometry(record, context); !saved) return std::unexpected(saved.error());
  }
  return handed_back;
}

NativeResult send_clipboard_host_chrome(Hwnd raw, const NativeHostContext& context) {
  context.host->host_chrome_command(chrome_record(*context.host, false));
  return queue_native_no_activate(raw, context.host->is_caption_drag_window());
}

NativeResult handle_clipboard_host_chrome(Hwnd raw, const NativeHostContext& context) {
  SurfaceHost& host = *context.host;
  host.host_chrome_command(chrome_record(host, true));
  if (!host.clipboard_window_is_front()) {
    return std::unexpected(std::string(bilingual("剪贴板输入会话已结束，已取消焦点交接。",
                                                 "Clipboard input ownership has ended; focus handoff was cancelled.")));
  }
  OwnerScope scope{set_current_native_owner(
      clipboard_surface_owner(context.host, host.surface_window_handles(), current_native_owner()))};
  if (auto queued = with_native_window_hwnd(raw, [](Hwnd hwnd) { return set_native_no_activate(hwnd, false); });
      !queued) {
    return queued;
  }
  return with_native_window_hwnd(raw, [](Hwnd hwnd) { return focus_native_window(hwnd); });
}

}  // namespace vantrell::ui
