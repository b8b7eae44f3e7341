#include "core/windows/host/saved_window_geometry.h"

#include <cmath>

#include "core/windows/host/window_state_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kPinnedKey = "IsPinned";

bool* pinned_fact(WindowRegistry& r, std::string_view label) {
  if (label == kPanelLabel) return &r.windows.panel_pinned;
  if (label == kMainLabel) return &r.windows.main_pinned;
  if (label == kClipboardLabel) return &r.facts.pinned;
  return nullptr;
}

std::string pinned_text(bool pinned) { return pinned ? "true" : "false"; }

}  // namespace

std::optional<std::string_view> window_state_key(std::string_view label) {
  if (label == kClipboardLabel) return "clip_window_webview";
  if (label == kPanelLabel) return "panel_window_webview";
  if (label == kMainLabel) return "main_host_window_webview";
  return std::nullopt;
}

void save_host_window_state(const Host& host, std::string_view label, WindowGeometry rect,
                            std::optional<std::pair<std::int32_t, std::int32_t>> physical_position) {
  const auto key = window_state_key(label);
  if (!key) return;
  for (double value : {rect.left, rect.top, rect.width, rect.height}) {
    if (!std::isfinite(value)) return;
  }
  if (rect.width <= 0 || rect.height <= 0) return;
  Clock& clock = host.shared->clock;
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  auto* slot = state->parts.find<WindowStateWriterSlot>();
  if (!r || slot == nullptr) return;
  if (label == kClipboardLabel && rect.height >= 80 && rect.width >= 120 && !clipboard_folded(*r)) {
    r->windows.remembered_size = {rect.width, rect.height};
  }
  SavedWindowState record =
      new_saved_window_state(std::string(*key), rect.left, rect.top, rect.width, rect.height, clock);
  record.physical_position = physical_position;
  if (label == kClipboardLabel) record.normal_size = r->windows.remembered_size;
  record.properties[std::string(kPinnedKey)] = pinned_text(*pinned_fact(*r, label));
  WindowStateWriter& writer = *slot->writer;
  {
    std::lock_guard writer_state(writer.state_lock);
    schedule_window_state(writer, std::move(record), clock.steady_now());
  }
  writer.notifier();
}

void save_host_window_bounds(const Host& host, std::string_view label, std::int32_t x, std::int32_t y,
                             std::uint32_t width, std::uint32_t height, double scale) {
  if (!std::isfinite(scale) || scale <= 0) return;
  save_host_window_state(host, label, WindowGeometry{x / scale, y / scale, width / scale, height / scale},
                         std::pair{x, y});
}

void save_host_window_pinned(HostState& state, const Clock& clock, std::string_view label, bool pinned) {
  const auto key = window_state_key(label);
  if (!key) return;
  const auto* slot = state.parts.find<WindowStateWriterSlot>();
  if (slot == nullptr) return;
  const std::shared_ptr<WindowStateWriter>& writer = slot->writer;
  std::lock_guard writer_state(writer->state_lock);
  auto it = writer->latest.find(*key);
  if (it == writer->latest.end()) return;
  SavedWindowState copy = it->second;
  auto& value = copy.properties[std::string(kPinnedKey)];
  if (value == pinned_text(pinned)) return;
  value = pinned_text(pinned);
  copy.last_update_time = new_saved_window_state(copy.name, 0, 0, 0, 0, clock).last_update_time;
  schedule_window_state(*writer, std::move(copy), clock.steady_now());
  writer->notifier();
}

std::optional<RestorePlacement> restore_host_window_state(const Host& host, std::string_view label,
                                                          std::optional<std::pair<double, double>> default_size) {
  const auto key = window_state_key(label);
  if (!key) return std::nullopt;
  auto writer = window_state_writer(host);
  if (!writer) return std::nullopt;
  std::optional<SavedWindowState> record;
  {
    std::lock_guard writer_state(writer->state_lock);
    if (auto it = writer->latest.find(*key); it != writer->latest.end()) record = it->second;
  }
  if (!record) {
    std::string data_root;
    {
      auto state = lock_host_state(*host.shared);
      data_root = state->paths.root;
    }
    record = load_saved_window_state(*host.shared->desktop->fs, data_root, *key);
    if (!record) return std::nullopt;
    std::lock_guard writer_state(writer->state_lock);
    writer->latest.insert_or_assign(std::string(*key), *record);
  }
  if (const auto pinned = saved_window_flag(*record, kPinnedKey)) {
    auto state = lock_host_state(*host.shared);
    if (auto r = window_registry(*state)) {
      if (bool* fact = pinned_fact(*r, label)) *fact = *pinned;
    }
  }
  return compute_restore_placement(*host.shared->desktop->monitors, *record, default_size);
}

std::pair<double, double> clipboard_window_size(const Host& host, bool folded) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  std::pair<double, double> size = r ? r->windows.remembered_size : std::pair{420.0, 760.0};
  if (folded) size.second = 36.0;
  return size;
}

}  // namespace vantrell
