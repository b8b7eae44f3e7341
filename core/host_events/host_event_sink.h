#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"

namespace vantrell::platform {
struct Desktop;
}

// The host's outbox of change notices, and the meeting point of the clipboard
// monitor and the host. Every member is its own shared cell, so a copy of the
// sink (the monitor's, a worker's) shares all of them. Callbacks are always
// called outside the sink's locks.
namespace vantrell {

struct HostEvent {
  std::string name;
  json::Value payload;
};

// What a drain hands the event pump: the events in queue order, and how many
// were dropped by the hook rule since the last drain (the pump then asks the
// UI for a full refresh).
struct DrainedHostEvents {
  std::vector<HostEvent> events;
  std::uint64_t dropped = 0;
};

using OneShotAction = std::move_only_function<void()>;
using CaptureContextProvider = std::function<std::optional<OneShotAction>()>;
using RecordCapturedObserver = std::function<void(ClipRecord)>;
using ClipboardChangedObserver = std::function<void(std::uint32_t sequence, const ClipboardSnapshot& snapshot)>;
using PersistFailureHandler = std::function<void()>;

template <class Callback>
struct CallbackSlot {
  std::mutex mutex;
  std::shared_ptr<Callback> callback;

  void set(Callback next) {
    auto replacement = std::make_shared<Callback>(std::move(next));
    std::lock_guard lock(mutex);
    callback.swap(replacement);
  }
  std::shared_ptr<Callback> get() {
    std::lock_guard lock(mutex);
    return callback;
  }
};

struct HostEventQueue {
  std::mutex mutex;
  std::vector<HostEvent> events;
  // Events dropped by the hook rule since the last drain.
  std::atomic<std::uint64_t> dropped = 0;
};

// A notifier holding at most one permit.
struct EventsReady {
  std::mutex mutex;
  std::condition_variable_any cv;
  bool permit = false;
};

struct CapturePauseCell {
  std::mutex mutex;
  SteadyTime until;
};

struct HostEventSink {
  std::shared_ptr<CapturePauseCell> capture_pause_until;
  std::shared_ptr<HostEventQueue> events;
  std::shared_ptr<EventsReady> events_ready;
  std::shared_ptr<CallbackSlot<CaptureContextProvider>> capture_context_provider;
  std::shared_ptr<CallbackSlot<RecordCapturedObserver>> record_captured_observer;
  std::shared_ptr<CallbackSlot<ClipboardChangedObserver>> clipboard_changed_observer;
  std::shared_ptr<std::atomic<bool>> observe_every_change;
  std::shared_ptr<CallbackSlot<PersistFailureHandler>> persist_failure_handler;
};

// The pause deadline starts at the clock's current instant: nothing paused.
HostEventSink new_host_event_sink(const Clock& clock);

// Queues one event and signals the notifier. On a thread inside a low-level
// hook callback the queue lock is only tried: when it is busy the event is
// dropped and counted.
void emit_host_event(const HostEventSink& sink, std::string_view name, json::Value payload);
DrainedHostEvents drain_host_events(const HostEventSink& sink);
// Waits until an event was signalled (taking the permit) or the deadline
// passes; whether a permit was taken.
bool wait_events_ready(const HostEventSink& sink, Clock& clock, SteadyTime deadline);

void set_capture_pause(const HostEventSink& sink, const Clock& clock, Nanos duration);
bool capture_paused(const HostEventSink& sink, const Clock& clock);

void set_capture_context_provider(const HostEventSink& sink, CaptureContextProvider provider);
void set_record_captured_observer(const HostEventSink& sink, RecordCapturedObserver observer);
void set_clipboard_changed_observer(const HostEventSink& sink, ClipboardChangedObserver observer);
void set_persist_failure_handler(const HostEventSink& sink, PersistFailureHandler handler);

std::optional<OneShotAction> take_capture_context(const HostEventSink& sink);
void notify_record_captured(const HostEventSink& sink, ClipRecord record);
void notify_clipboard_changed(const HostEventSink& sink, std::uint32_t sequence, const ClipboardSnapshot& snapshot);
void notify_persist_failed(const HostEventSink& sink);

// Where the change at hand came from: the foreground program when its
// sequence number was first seen.
struct CaptureSourceCache {
  std::uint32_t sequence = 0;
  std::string source_exe;
  std::optional<OneShotAction> deferred_action;
};

// Keeps the entry for the same sequence number; otherwise takes the capture
// context and the foreground window's program anew (dropping the old action
// unrun).
void refresh_capture_source(std::optional<CaptureSourceCache>& cache, std::uint32_t sequence,
                            const HostEventSink& sink, const platform::Desktop& desktop);

}  // namespace vantrell
