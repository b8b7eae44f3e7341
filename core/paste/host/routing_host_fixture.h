#pragma once

// Shared by the tests of the input routing and the quick-paste overlay: the
// paste host of `PasteHost` with the input state and the quick-paste part,
// records in the store, and helpers that read the host's events, surface
// commands and toasts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/input/input_state.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/surface_window_registry.h"
#include "core/store/history_records.h"

namespace vantrell::testing {

inline ClipRecord text_item(std::string id, std::string text, std::int64_t ms, bool pinned = false) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::TextClipItem;
  record.body_text = std::move(text);
  record.create_time = UtcDateTime::from_unix_ms(ms);
  record.update_time = record.create_time;
  record.is_top = pinned;
  return record;
}

class RoutingHost {
 public:
  explicit RoutingHost(bool executors = true) : paste_(executors) {
    auto state = lock_host_state(*host().shared);
    state->parts.put(std::make_shared<InputState>());
    state->parts.put(std::make_shared<QuickPasteState>());
    state->parts.put(std::make_shared<ClipboardWindowTrack>());
  }

  PasteHost& paste() { return paste_; }
  const Host& host() const { return paste_.host(); }
  platform::sim::SimSession& session() { return paste_.session(); }
  PasteDesktop& desktop() { return paste_.desktop(); }
  ManualClock& clock() { return paste_.clock(); }

  void add(const std::vector<ClipRecord>& records) {
    const SharedHistoryStore store = store_handle(*host().shared);
    auto locked = store.lock();
    ASSERT_TRUE(insert_clip_records(*locked, records));
  }

  // Runs `change` on the locked state.
  void with_state(const std::function<void(HostState&)>& change) {
    auto state = lock_host_state(*host().shared);
    change(*state);
  }
  template <class T>
  T part() {
    auto state = lock_host_state(*host().shared);
    return *state->parts.find<T>();
  }
  QuickPasteState view() { return part<QuickPasteState>(); }

  void services(QuickPasteServices services) { set_quick_paste_services(host(), std::move(services)); }

  // Every queued event of this name, taken with the others.
  std::vector<json::Value> take_events(std::string_view name) {
    auto state = lock_host_state(*host().shared);
    std::vector<json::Value> out;
    for (HostEvent& event : drain_host_events(state->sink).events) {
      if (event.name == name) out.push_back(std::move(event.payload));
    }
    return out;
  }

  // The codes of the queued surface commands, taken.
  std::vector<SurfaceCommandCode> take_commands() {
    auto state = lock_host_state(*host().shared);
    std::vector<SurfaceCommandCode> out;
    auto& queue = state->parts.find<SurfaceCommandState>()->queue;
    for (const auto& entry : queue) out.push_back(entry.command.code);
    queue.clear();
    return out;
  }

  // The pending toast's message, taken ("" when none).
  std::string take_toast_message() {
    auto state = lock_host_state(*host().shared);
    auto& pending = state->parts.find<SurfaceCommandState>()->toast.pending_toast;
    std::optional<json::Value> toast = std::exchange(pending, std::nullopt);
    if (!toast) return "";
    const json::Value* message = toast->find("message");
    return message != nullptr && message->is_string() ? *message->as_string() : "";
  }

  void route(RoutedQuickPasteRequest request) {
    auto state = lock_host_state(*host().shared);
    state->parts.find<InputState>()->input_command_queue.push_back(std::move(request));
  }

  // A press of a side button over `target`: a new trigger serial and its
  // routed open request.
  RoutedQuickPasteRequest press(platform::Hwnd target, std::uint8_t trigger, platform::Point cursor) {
    auto state = lock_host_state(*host().shared);
    InputState& input = *state->parts.find<InputState>();
    const QuickPasteState& view = *state->parts.find<QuickPasteState>();
    ++input.trigger_serial;
    input.trigger.phase = 1;
    RoutedQuickPasteRequest request;
    request.open = {1, view.generation, input.trigger_serial, target, trigger, 0, cursor};
    request.action = {QuickPasteActionCode::Open, 0};
    request.generation = view.generation;
    request.trigger_serial = input.trigger_serial;
    input.input_command_queue.push_back(request);
    return request;
  }

  // An action of the current press.
  void act(QuickPasteActionCode code, std::int32_t value = 0) {
    auto state = lock_host_state(*host().shared);
    InputState& input = *state->parts.find<InputState>();
    const QuickPasteState& view = *state->parts.find<QuickPasteState>();
    RoutedQuickPasteRequest request;
    request.action = {code, value};
    request.generation = view.generation;
    request.trigger_serial = input.trigger_serial;
    input.input_command_queue.push_back(request);
  }

 private:
  PasteHost paste_;
};

}  // namespace vantrell::testing
