#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/base/error.h"
#include "core/clipboard_out/ole_drag_data_object.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// Dragging history items, named by id, out to another program for a
// companion front-end. One such drag runs at a time; the desktop UI may
// install its own drag starter, else the core runs the drag itself.
namespace vantrell {

inline constexpr std::string_view kClipboardDragInProgress = "A clipboard drag is already in progress.";

// Starts a drag of the prepared content; an error text when it cannot.
using ExternalDragHandler = std::function<TextResult(const DragContent& content)>;

// The installed drag starter, behind its own lock, kept in the host state.
struct ExternalDragSlot {
  struct Cell {
    std::mutex mutex;
    std::shared_ptr<const ExternalDragHandler> handler;
  };
  std::shared_ptr<Cell> cell = std::make_shared<Cell>();
  // Set while a drag started here runs.
  bool drag_in_progress = false;
};

// Installs (or, with an empty function, removes) the UI's drag starter.
void set_external_drag_handler(const Host& host, ExternalDragHandler handler);

// {"ok": true, "started", "count"} once a drag ran (or was skipped
// headless); {"ok": true, "started": false} when there was nothing to drag;
// an error text for a refusal, a drag already running or a failed start.
Result<json::Value> begin_ole_drag_by_ids(const Host& host, const json::Value& params);

void register_ole_drag_by_ids(HostRegistrations& registrations);

}  // namespace vantrell
