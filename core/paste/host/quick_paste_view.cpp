#include "core/paste/host/quick_paste_view.h"

#include <cmath>

#include "core/base/date_time.h"
#include "core/list_items/clip_item_dto.h"
#include "core/paste/host/paste_session_state.h"
#include "core/records/clip_list_item.h"
#include "platform/input.h"
#include "platform/monitors.h"

namespace vantrell {
namespace {

constexpr std::string_view kAltHint =
    "按 1/2 选择操作 · D 删除 · E 粘贴并回车 · F 连续粘贴 · Esc 取消 · 松开 Alt 执行 · ` 下一条 / Q 上一条";
constexpr std::string_view kX2Hint = "滚轮切换 · 松开 X2 粘贴 · 右键 / Esc 取消";
constexpr std::string_view kX1Hint = "滚轮切换 · 松开 X1 粘贴 · 右键 / Esc 取消";

json::Value number_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(); }

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

CandidateSignature signature_of(const ClipRecord& record) {
  return {record.id,           record.is_top,      record.kind,        record.title,
          record.storage_revision, record.create_time, record.update_time, record.content_hash};
}

// The work area and scale of the monitor at the point, or of the first
// monitor when there is no point; none when neither is found.
std::optional<MonitorRecord> monitor_at(const platform::Desktop& desktop, std::optional<platform::Point> point) {
  platform::Monitors& monitors = *desktop.monitors;
  platform::MonitorHandle handle = 0;
  if (point) {
    handle = monitors.monitor_from_point(*point, 0);
  } else {
    const auto all = monitors.enum_display_monitors();
    if (!all.empty()) handle = all.front();
  }
  if (handle == 0) return std::nullopt;
  const auto info = monitors.monitor_info(handle);
  if (!info) return std::nullopt;
  MonitorRecord record;
  record.work_left = info->work.left;
  record.work_top = info->work.top;
  record.work_width = info->work.width();
  record.work_height = info->work.height();
  if (point) {
    if (const auto dpi = monitors.dpi_for_monitor(handle); dpi && *dpi > 0) {
      record.scale_x = record.scale_y = static_cast<double>(*dpi) / 96.0;
    }
  }
  return record;
}

}  // namespace

FifoView fifo_view(HostState& state) {
  FifoView view;
  if (const SequentialPasteState* fifo = sequential_paste_state(state); fifo != nullptr && fifo->active()) {
    view.exists = true;
    view.remaining = static_cast<std::int32_t>(fifo->fifo_ids->size());
    view.total = fifo->fifo_total;
  }
  return view;
}

json::Value quick_paste_state_json(const QuickPasteState& view, const QuickPasteConfig& config, const FifoView& fifo,
                                   const platform::Desktop& desktop) {
  // Layout numbers: the placement's; else, while visible, the anchor (or
  // the cursor) and its monitor; else zero with scale 1.
  platform::Point anchor;
  std::int32_t panel_w = 0, panel_h = 0, preview_w = 0, gap = 0, off_left = 0, off_top = 0;
  bool preview_on_left = false;
  MonitorRecord monitor{0, 0, 0, 0, 1, 1};
  double overlay_left = 0, overlay_top = 0, overlay_w = 0, overlay_h = 0;
  if (view.placement) {
    const OverlayPlacement& p = *view.placement;
    anchor = {p.anchor_x, p.anchor_y};
    panel_w = p.panel_width;
    panel_h = p.panel_height;
    preview_w = p.preview_width;
    gap = p.cluster_gap;
    off_left = p.cluster_offset_left;
    off_top = p.cluster_offset_top;
    preview_on_left = p.preview_on_left;
    monitor = p.monitor;
    overlay_left = p.left;
    overlay_top = p.top;
    overlay_w = p.width;
    overlay_h = p.height;
  } else if (view.visible) {
    if (view.cursor_anchor) {
      anchor = *view.cursor_anchor;
      monitor = monitor_at(desktop, anchor).value_or(MonitorRecord{0, 0, 0, 0, 1, 1});
    } else if (const auto cursor = desktop.input->cursor_pos(); cursor && monitor_at(desktop, *cursor)) {
      anchor = *cursor;
      monitor = *monitor_at(desktop, *cursor);
    } else {
      monitor = monitor_at(desktop, std::nullopt).value_or(MonitorRecord{0, 0, 0, 0, 1, 1});
      monitor.scale_x = monitor.scale_y = 1;
    }
  }

  json::Object o;
  o.push_back("visible", view.visible);
  o.push_back("activeIndex", view.active_index);
  o.push_back("hoverCancel", false);
  o.push_back("items", json::Array{});
  o.push_back("totalCount", static_cast<std::int64_t>(view.candidates.size()));
  o.push_back("stateRevision", view.state_revision);
  o.push_back("anchorScreenX", anchor.x);
  o.push_back("anchorScreenY", anchor.y);
  o.push_back("panelWidthPx", panel_w);
  o.push_back("panelHeightPx", panel_h);
  o.push_back("previewWidthPx", preview_w);
  o.push_back("previewOnLeft", preview_on_left);
  o.push_back("listAnchorRight", false);
  o.push_back("clusterGapPx", gap);
  o.push_back("clusterOffsetLeftPx", off_left);
  o.push_back("clusterOffsetTopPx", off_top);
  o.push_back("workAreaLeftPx", number_or_null(monitor.work_left));
  o.push_back("workAreaTopPx", number_or_null(monitor.work_top));
  o.push_back("workAreaWidthPx", number_or_null(monitor.work_width));
  o.push_back("workAreaHeightPx", number_or_null(monitor.work_height));
  o.push_back("overlayLeftPx", number_or_null(overlay_left));
  o.push_back("overlayTopPx", number_or_null(overlay_top));
  o.push_back("overlayWidthPx", number_or_null(overlay_w));
  o.push_back("overlayHeightPx", number_or_null(overlay_h));
  o.push_back("hostDpiScaleX", number_or_null(monitor.scale_x));
  o.push_back("hostDpiScaleY", number_or_null(monitor.scale_y));
  o.push_back("shortcut1Action", config.shortcut1_action);
  o.push_back("shortcut2Action", config.shortcut2_action);
  o.push_back("enableDeleteShortcut", config.enable_delete_shortcut);
  o.push_back("enablePasteEnterShortcut", config.enable_paste_enter_shortcut);
  o.push_back("overlayHint", std::string(view.trigger_kind == 2   ? kAltHint
                                         : view.trigger_kind == 1 ? kX2Hint
                                                                  : kX1Hint));
  o.push_back("fifoArmed", fifo.exists && fifo.remaining != 0);
  o.push_back("fifoRemainingCount", fifo.exists ? fifo.remaining : 0);
  o.push_back("fifoTotalCount", fifo.total);
  const bool armed_kind = view.armed.has_value();
  o.push_back("armedItemId", armed_kind ? json::Value(view.armed->item_id) : json::Value());
  o.push_back("armedKind", armed_kind ? json::Value(view.armed->kind) : json::Value());
  o.push_back("pinProvider", armed_kind ? optional_text(view.armed->pin_provider) : json::Value());
  o.push_back("openTargetKind", armed_kind ? optional_text(view.armed->open_target_kind) : json::Value());
  o.push_back("openTargetValue", armed_kind ? optional_text(view.armed->open_target_value) : json::Value());
  o.push_back("snipasteAvailable", view.visible && view.pin_tools.first);
  o.push_back("pixPinAvailable", view.visible && view.pin_tools.second);
  o.push_back("sessionRevision", view.session_revision);
  o.push_back("enableFifoShortcut", config.enable_fifo_shortcut);
  return json::Value(std::move(o));
}

std::pair<json::Array, std::vector<CandidateSignature>> build_candidate_items(const std::vector<ClipRecord>& candidates,
                                                                              const ItemServices& services) {
  json::Array items;
  std::vector<CandidateSignature> signatures;
  items.reserve(candidates.size());
  signatures.reserve(candidates.size());
  for (const ClipRecord& record : candidates) {
    json::Value item = clip_list_item_to_value(to_clipboard_item_dto(record, std::nullopt, services));
    json::Array revision;
    revision.push_back(optional_text(record.storage_revision));
    revision.push_back(format_rfc3339(record.update_time));
    revision.push_back(record.content_hash);
    if (json::Object* object = item.as_object()) object->push_back("contentRevision", std::move(revision));
    items.push_back(std::move(item));
    signatures.push_back(signature_of(record));
  }
  return {std::move(items), std::move(signatures)};
}

std::shared_ptr<const json::Array> quick_paste_items_json(QuickPasteState& view, const ItemServices& services) {
  bool valid = view.items_cache != nullptr && view.items_signatures.size() == view.candidates.size();
  for (std::size_t i = 0; valid && i < view.candidates.size(); ++i) {
    valid = view.items_signatures[i] == signature_of(view.candidates[i]);
  }
  if (valid) return view.items_cache;
  auto [items, signatures] = build_candidate_items(view.candidates, services);
  view.items_cache = std::make_shared<const json::Array>(std::move(items));
  view.items_signatures = std::move(signatures);
  return view.items_cache;
}

json::Value quick_paste_state_with_items(const Host& host, HostState& state) {
  QuickPasteState* view = quick_paste_state(state);
  if (view == nullptr) return json::Value(json::Object{});
  ItemServices services;
  services.fs = host.shared->desktop->fs.get();
  json::Value object = quick_paste_state_json(*view, state.config.quick_paste, fifo_view(state), *host.shared->desktop);
  if (json::Value* items = object.as_object()->find("items")) *items = *quick_paste_items_json(*view, services);
  return object;
}

void emit_quick_paste_state(const Host& host, HostStateGuard& locked) {
  QuickPasteState* view = quick_paste_state(*locked);
  if (view == nullptr) return;
  ItemServices services;
  services.fs = host.shared->desktop->fs.get();
  json::Value object =
      quick_paste_state_json(*view, locked->config.quick_paste, fifo_view(*locked), *host.shared->desktop);
  std::shared_ptr<const json::Array> items = quick_paste_items_json(*view, services);
  HostEventSink sink = locked->sink;
  locked.unlock();
  if (json::Value* slot = object.as_object()->find("items")) *slot = *items;
  emit_host_event(sink, kQuickPasteStateEvent, std::move(object));
}

void place_quick_paste_overlay(const Host& host, HostState& state, QuickPasteState& view) {
  if (view.visible && !view.revealed && !view.reveal_pending) {
    view.placement.reset();
    return;
  }
  const platform::Desktop& desktop = *host.shared->desktop;
  if (!view.cursor_anchor) {
    if (const auto cursor = desktop.input->cursor_pos()) view.cursor_anchor = *cursor;
  }
  // The monitor under the anchor, else the first one at scale 1, else a
  // 1920 by 1080 work area at the origin.
  std::optional<MonitorRecord> monitor;
  if (view.cursor_anchor) monitor = monitor_at(desktop, view.cursor_anchor);
  if (!monitor) {
    monitor = monitor_at(desktop, std::nullopt);
    if (monitor) monitor->scale_x = monitor->scale_y = 1;
  }
  if (!monitor) monitor = MonitorRecord{0, 0, 1920, 1080, 1, 1};
  const auto& services = *view.services;
  const double text_scale = services.text_scale_factor ? services.text_scale_factor() : 1.0;
  if (text_scale > 1.0001) {
    monitor->scale_x *= text_scale;
    monitor->scale_y *= text_scale;
  }
  if (!services.layout_overlay) {
    view.placement.reset();
    return;
  }
  view.placement = services.layout_overlay(view.candidates.size(), view.cursor_anchor.value_or(platform::Point{}),
                                           *monitor, state.config.clip.show_window_location);
}

void reset_overlay_motion(QuickPasteState& view) {
  if (!view.visible) return;
  view.revealed = true;
  view.reveal_pending = false;
  view.scale = 1.0;
  view.animation_deadline.reset();
  if (view.placement) {
    view.remembered_rect = ScreenRect{view.placement->left, view.placement->top, view.placement->width,
                                      view.placement->height};
  }
}

}  // namespace vantrell
