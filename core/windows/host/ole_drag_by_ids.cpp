#include "core/windows/host/ole_drag_by_ids.h"

#include "core/base/log.h"
#include "core/clipboard_out/ole_drag.h"
#include "core/host/host_helpers.h"
#include "core/host/runtime_modes.h"
#include "core/model/path_file_name.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/paste_target.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "core/surfaces/menu_keyboard_session.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell {

namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

json::Value not_started() {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  reply.push_back("started", json::Value(false));
  return json::Value(std::move(reply));
}

struct DragSettings {
  bool plain_text = false;
  bool standard = false;
  bool new_line = false;
  platform::Hwnd target = 0;
  std::shared_ptr<ExternalDragSlot::Cell> cell;
};

// Marks the drag as running and ends the keyboard sessions it would
// disturb; false when another drag runs.
bool begin_clipboard_drag(const Host& host, DragSettings& settings) {
  auto state = lock_host_state(*host.shared);
  auto* slot = state->parts.find<ExternalDragSlot>();
  if (slot == nullptr) return true;
  if (slot->drag_in_progress) return false;
  auto registry = window_registry(*state);
  if (registry) reset_menu_keyboard_session(registry->windows.menu_keyboard);
  slot->drag_in_progress = true;
  if (registry) {
    end_fifo_keyboard_session(*registry);
    reset_context_menu_queue(*registry);
  }
  const ClipConfigDto& clip = state->config.clip;
  settings.plain_text = clip.plain_text_paste_by_default;
  settings.standard = clip.standard_paste;
  settings.new_line = clip.paste_with_new_line;
  if (registry && registry->surfaces.remembered_paste_target) {
    settings.target = registry->surfaces.remembered_paste_target->window;
  }
  settings.cell = slot->cell;
  return true;
}

void end_clipboard_drag(const Host& host) {
  auto state = lock_host_state(*host.shared);
  if (auto* slot = state->parts.find<ExternalDragSlot>()) slot->drag_in_progress = false;
}

// The program of the remembered target, when it can take input.
std::string target_program(const Host& host, platform::Hwnd window) {
  if (window == 0) return {};
  const DesktopIo io = host_desktop_io(host);
  auto target = verify_paste_target(io, window);
  if (!target || target->process_id == 0 || !host.shared->desktop->processes) return {};
  auto image = host.shared->desktop->processes->image_path(target->process_id);
  if (!image) return {};
  return path_file_name(*image).value_or(std::string());
}

Result<json::Value> run_drag(const Host& host, const std::vector<ClipRecord>& records, std::size_t asked,
                             const DragSettings& settings) {
  auto content = build_drag_content(*host.shared->desktop->fs, records, settings.plain_text, settings.standard,
                                    settings.new_line, target_program(host, settings.target));
  if (!content) return fail(Error::other(content.error().message));
  if (content->offers_nothing()) {
    host_log().warn("BeginOleDragByIds: no transferable formats for {} id(s).", asked);
    return not_started();
  }
  std::shared_ptr<const ExternalDragHandler> handler;
  if (settings.cell) {
    std::lock_guard lock(settings.cell->mutex);
    handler = settings.cell->handler;
  }
  bool started = false;
  if (handler && *handler) {
    if (auto ran = (*handler)(*content); !ran) {
      host_log().error("BeginOleDragByIds failed: {}", ran.error());
      return fail(Error::other(ran.error()));
    }
    started = true;
  } else if (!is_headless_mode(host)) {
    if (auto ran = begin_record_drag(host_desktop_io(host), *content); !ran) {
      host_log().error("BeginOleDragByIds failed: {}", ran.error().message);
      return fail(Error::other(ran.error().message));
    }
    started = true;
  }
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  reply.push_back("started", json::Value(started));
  reply.push_back("count", json::Value(records.size()));
  return json::Value(std::move(reply));
}

}  // namespace

void set_external_drag_handler(const Host& host, ExternalDragHandler handler) {
  std::shared_ptr<ExternalDragSlot::Cell> cell;
  {
    auto state = lock_host_state(*host.shared);
    if (auto* slot = state->parts.find<ExternalDragSlot>()) cell = slot->cell;
  }
  if (!cell) return;
  std::lock_guard lock(cell->mutex);
  cell->handler = handler ? std::make_shared<const ExternalDragHandler>(std::move(handler)) : nullptr;
}

Result<json::Value> begin_ole_drag_by_ids(const Host& host, const json::Value& params) {
  if (auto refused = ensure_side_effects_allowed(host, "start external OLE drag")) {
    return fail(Error::other(*refused));
  }
  const std::vector<std::string> ids = param_item_ids(params);
  if (ids.empty()) return not_started();
  std::vector<ClipRecord> loaded;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    loaded = load_items_by_ids(*locked, ids);
  }
  if (loaded.empty()) return not_started();
  std::vector<ClipRecord> records;
  for (const ClipRecord& record : loaded) {
    auto ready = store_lookup_record(*host.shared, record);
    if (!ready) return fail(Error::other(ready.error()));
    records.push_back(std::move(*ready));
  }

  DragSettings settings;
  if (!begin_clipboard_drag(host, settings)) return fail(Error::other(std::string(kClipboardDragInProgress)));
  auto result = run_drag(host, records, ids.size(), settings);
  end_clipboard_drag(host);
  return result;
}

void register_ole_drag_by_ids(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<ExternalDragSlot>());
}

}  // namespace vantrell
