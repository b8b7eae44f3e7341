#include "core/host_events/host_event_sink.h"

#include "core/clipboard_formats/process_name.h"
#include "core/clipboard_formats/window_process.h"
#include "core/host_events/hook_callback_depth.h"
#include "platform/desktop.h"
#include "platform/window_system.h"

namespace vantrell {

HostEventSink new_host_event_sink(const Clock& clock) {
  HostEventSink sink;
  sink.capture_pause_until = std::make_shared<CapturePauseCell>();
  sink.capture_pause_until->until = clock.steady_now();
  sink.events = std::make_shared<HostEventQueue>();
  sink.events_ready = std::make_shared<EventsReady>();
  sink.capture_context_provider = std::make_shared<CallbackSlot<CaptureContextProvider>>();
  sink.record_captured_observer = std::make_shared<CallbackSlot<RecordCapturedObserver>>();
  sink.clipboard_changed_observer = std::make_shared<CallbackSlot<ClipboardChangedObserver>>();
  sink.observe_every_change = std::make_shared<std::atomic<bool>>(false);
  sink.persist_failure_handler = std::make_shared<CallbackSlot<PersistFailureHandler>>();
  return sink;
}

void emit_host_event(const HostEventSink& sink, std::string_view name, json::Value payload) {
  HostEventQueue& queue = *sink.events;
  std::unique_lock lock(queue.mutex, std::defer_lock);
  if (hook_callback_depth() != 0) {
    if (!lock.try_lock()) {
      // Counted without the lock, so that the hook never waits.
      queue.dropped.fetch_add(1);
      return;
    }
  } else {
    lock.lock();
  }
  queue.events.push_back(HostEvent{std::string(name), std::move(payload)});
  lock.unlock();
  EventsReady& ready = *sink.events_ready;
  {
    std::lock_guard ready_lock(ready.mutex);
    ready.permit = true;
  }
  ready.cv.notify_all();
}

DrainedHostEvents drain_host_events(const HostEventSink& sink) {
  HostEventQueue& queue = *sink.events;
  DrainedHostEvents out;
  std::lock_guard lock(queue.mutex);
  out.events.reserve(queue.events.size());
  std::move(queue.events.begin(), queue.events.end(), std::back_inserter(out.events));
  queue.events.clear();
  out.dropped = queue.dropped.exchange(0);
  return out;
}

bool wait_events_ready(const HostEventSink& sink, Clock& clock, SteadyTime deadline) {
  EventsReady& ready = *sink.events_ready;
  std::unique_lock lock(ready.mutex);
  if (!clock.wait_until(lock, ready.cv, deadline, [&] { return ready.permit; })) return false;
  ready.permit = false;
  return true;
}

void set_capture_pause(const HostEventSink& sink, const Clock& clock, Nanos duration) {
  const SteadyTime until = clock.deadline_after(duration);
  std::lock_guard lock(sink.capture_pause_until->mutex);
  sink.capture_pause_until->until = until;
}

bool capture_paused(const HostEventSink& sink, const Clock& clock) {
  SteadyTime until;
  {
    std::lock_guard lock(sink.capture_pause_until->mutex);
    until = sink.capture_pause_until->until;
  }
  return clock.steady_now() < until;
}

void set_capture_context_provider(const HostEventSink& sink, CaptureContextProvider provider) {
  sink.capture_context_provider->set(std::move(provider));
}
void set_record_captured_observer(const HostEventSink& sink, RecordCapturedObserver observer) {
  sink.record_captured_observer->set(std::move(observer));
}
void set_clipboard_changed_observer(const HostEventSink& sink, ClipboardChangedObserver observer) {
  sink.clipboard_changed_observer->set(std::move(observer));
}
void set_persist_failure_handler(const HostEventSink& sink, PersistFailureHandler handler) {
  sink.persist_failure_handler->set(std::move(handler));
}

std::optional<OneShotAction> take_capture_context(const HostEventSink& sink) {
  const auto provider = sink.capture_context_provider->get();
  if (!provider || !*provider) return std::nullopt;
  return (*provider)();
}

void notify_record_captured(const HostEventSink& sink, ClipRecord record) {
  const auto observer = sink.record_captured_observer->get();
  if (observer && *observer) (*observer)(std::move(record));
}

void notify_clipboard_changed(const HostEventSink& sink, std::uint32_t sequence, const ClipboardSnapshot& snapshot) {
  const auto observer = sink.clipboard_changed_observer->get();
  if (observer && *observer) (*observer)(sequence, snapshot);
}

void notify_persist_failed(const HostEventSink& sink) {
  const auto handler = sink.persist_failure_handler->get();
  if (handler && *handler) (*handler)();
}

void refresh_capture_source(std::optional<CaptureSourceCache>& cache, std::uint32_t sequence,
                            const HostEventSink& sink, const platform::Desktop& desktop) {
  if (cache && cache->sequence == sequence) return;
  auto action = take_capture_context(sink);
  const platform::Hwnd foreground = desktop.windows->foreground_window();
  std::string exe;
  if (foreground != 0) exe = window_process_info(*desktop.windows, *desktop.processes, foreground).exe_name;
  cache = CaptureSourceCache{sequence, normalize_process_exe_name(exe), std::move(action)};
}

}  // namespace vantrell
