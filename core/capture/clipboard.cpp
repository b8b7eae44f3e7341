#include "core/capture/clipboard.h"

#include <variant>

#include "core/base/named_thread.h"
#include "core/base/uuid.h"
#include "core/capture/capture_records.h"
#include "core/capture/clipboard_monitor_wait.h"
#include "core/capture/volatile_image.h"
#include "core/clipboard_formats/capture_exclusion.h"
#include "core/clipboard_formats/clipboard_native_read.h"
#include "core/clipboard_formats/clipboard_read.h"
#include "platform/system_facts.h"
#include "core/device_sync/sync_marker.h"
#include "core/host_events/capture_pause.h"
#include "platform/clipboard.h"
#include "platform/last_error.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(80);
constexpr auto kSettleDelay = std::chrono::milliseconds(180);
constexpr auto kListenerDeadline = std::chrono::seconds(30);
constexpr std::uint32_t kLongestWaitMs = 4'294'967'294u;
constexpr std::string_view kMonitorWindowTitle = "Vantrell clipboard monitor";

struct NoRecord {};
using CaptureOutcome = std::variant<ClipboardReadError, NoRecord, ClipRecord>;

class ClipboardMonitor {
 public:
  ClipboardMonitor(std::shared_ptr<ClipboardMonitorHandle> handle, ClipboardMonitorInputs& inputs)
      : handle_(std::move(handle)), in_(inputs), desktop_(inputs.io.desktop), clock_(inputs.io.clock) {}

  void run() {
    if (in_.io.headless()) return;
    last_seen_sequence_ = sequence();
    if (!handle_->stop_event) {
      log_stop_event_unavailable();
    } else {
      set_up_listener();
    }
    bool first_pass = true;
    while (!stop_requested()) {
      if (!first_pass) {
        if (listening_) {
          if (!wait_for_notification()) break;
        } else {
          wait_or_stop(*handle_, kPollInterval);
          if (stop_requested()) break;
        }
      }
      if (stop_requested()) break;
      if (!change_check()) break;
      first_pass = false;
    }
    cache_.reset();
    remove_listener();
  }

 private:
  std::uint32_t sequence() { return desktop_.clipboard->sequence_number(); }

  bool stop_requested() {
    std::lock_guard lock(handle_->mutex);
    return handle_->stop_requested;
  }

  bool paused() { return capture_paused(in_.persist.sink, clock_) || global_capture_paused_now(); }
  bool global_capture_paused_now();

  bool capture_wanted() {
    return in_.persist.settings.clip_monitor_on->load() || in_.persist.sink.observe_every_change->load();
  }

  void set_up_listener() {
    auto& windows = *desktop_.windows;
    class_name_ = "VantrellClipboardMonitor_" + new_uuid_v4_hex();
    bool registered = false;
    bool listener_failed = false;
    auto fail = [&] {
      const std::uint32_t code = platform::last_error();
      if (listener_failed) desktop_.clipboard->remove_listener(window_);
      if (window_ != 0) windows.destroy_window(window_);
      if (registered) windows.unregister_class(class_name_);
      window_ = 0;
      log_registration_failed(hresult_from_win32(code));
    };
    if (windows.module_handle() == 0) return fail();
    registered = windows.register_class(platform::WindowClass{class_name_, 0, nullptr});
    if (!registered) return fail();
    platform::CreateWindowSpec spec;
    spec.class_name = class_name_;
    spec.title = std::string(kMonitorWindowTitle);
    spec.parent = platform::kHwndMessage;
    window_ = windows.create_window(spec);
    if (window_ == 0) return fail();
    if (!desktop_.clipboard->add_listener(window_)) {
      listener_failed = true;
      return fail();
    }
    listening_ = true;
  }

  void remove_listener() {
    if (!listening_) return;
    desktop_.clipboard->remove_listener(window_);
    desktop_.windows->destroy_window(window_);
    desktop_.windows->unregister_class(class_name_);
    listening_ = false;
    window_ = 0;
  }

  // False when the thread is to end.
  bool wait_for_notification() {
    const SteadyTime deadline =
        clock_.steady_now() + (retry_pending_ ? Nanos(kPollInterval) : Nanos(kListenerDeadline));
    auto& messages = *desktop_.messages;
    for (;;) {
      if (stop_requested()) return false;
      const Nanos remaining = std::max(Nanos(0), deadline - clock_.steady_now());
      const std::uint64_t ms = static_cast<std::uint64_t>((remaining.count() + 999'999) / 1'000'000);
      const auto timeout = static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, kLongestWaitMs));
      const platform::EventHandle events[] = {*handle_->stop_event};
      const std::uint32_t result =
          messages.msg_wait_for_multiple(events, timeout, platform::kQsAllInput, platform::kMwmoInputAvailable);
      if (result == 0) return false;
      if (result == platform::kWaitTimeout) return true;
      if (result == 1) {
        bool notified = false;
        platform::Msg msg;
        while (messages.peek_message(msg, 0, 0, 0, platform::kPmRemove)) {
          if (msg.message == platform::kWmQuit) return false;
          messages.translate_message(msg);
          messages.dispatch_message(msg);
          if (msg.message == platform::kWmClipboardUpdate && msg.hwnd == window_) notified = true;
        }
        if (stop_requested()) return false;
        if (notified || clock_.steady_now() >= deadline) return true;
        continue;
      }
      log_wait_failed(hresult_from_win32(platform::last_error()));
      remove_listener();
      wait_or_stop(*handle_, kPollInterval);
      return !stop_requested();
    }
  }

  void skip_change(std::uint32_t seq) {
    last_seen_sequence_ = seq;
    cache_.reset();
  }

  // False when the thread is to end.
  bool change_check() {
    if (paused()) {
      skip_change(sequence());
      retry_pending_ = false;
      return true;
    }
    std::uint32_t seq = sequence();
    retry_pending_ = false;
    if (seq == 0 || seq == last_seen_sequence_) return true;
    if (!capture_wanted()) {
      skip_change(seq);
      return true;
    }
    refresh_capture_source(cache_, seq, in_.persist.sink, desktop_);
    for (;;) {
      wait_or_stop(*handle_, kSettleDelay);
      if (stop_requested()) return false;
      if (paused() || !capture_wanted()) {
        skip_change(sequence());
        return true;
      }
      const std::uint32_t seq2 = sequence();
      refresh_capture_source(cache_, seq2, in_.persist.sink, desktop_);
      if (seq2 == seq) break;
      seq = seq2;
    }
    bool excluded = false;
    {
      const SharedText& list = *in_.persist.settings.black_list;
      std::lock_guard lock(list.mutex);
      excluded = is_process_excluded(cache_->source_exe, list.text);
    }
    if (excluded) {
      ClipboardSnapshot snapshot;
      snapshot.excluded = true;
      notify_clipboard_changed(in_.persist.sink, seq, snapshot);
      skip_change(seq);
      return true;
    }
    ClipboardReadState state;
    CaptureOutcome outcome = capture(state);
    if (auto* error = std::get_if<ClipboardReadError>(&outcome)) {
      retry_pending_ = true;
      if (auto* open = std::get_if<ClipboardOpenFailed>(error); open && open->last_sequence && cache_) {
        cache_->sequence = *open->last_sequence;
      }
      return true;
    }
    if (auto* record = std::get_if<ClipRecord>(&outcome)) {
      std::optional<OneShotAction> action = std::move(cache_->deferred_action);
      cache_.reset();
      persist_capture(std::move(*record), std::move(action), in_.persist);
    } else {
      cache_.reset();
    }
    last_seen_sequence_ = state.expected_or_zero();
    return true;
  }

  CaptureOutcome capture(ClipboardReadState& state) {
    const CaptureSettingsCells& settings = in_.persist.settings;
    CaptureOptions options;
    options.data_root = in_.data_root;
    options.source_name = cache_->source_exe;
    options.hook_context = settings.text_process_expression->get();
    options.skip_blank_text = settings.ignore_white_space->load();
    options.capture_steps = settings.collect_steps->load();
    options.text_rewrite_hook = in_.expression_evaluator;
    options.temp_folder = system_temp_folder(desktop_.system->environment());
    const bool monitor_on = settings.clip_monitor_on->load();
    const CaptureFiles files{*desktop_.fs, clock_};

    if (in_.io.headless()) return capture_headless(options, monitor_on, files);
    state.has_expected_sequence = true;
    state.expected_sequence = cache_->sequence;
    state.apply_skip_rules = true;
    auto snapshot = open_clipboard_snapshot(in_.io, state);
    if (!snapshot) return snapshot.error();
    if (state.own_content_seen) return NoRecord{};
    if (has_current_sync_marker(*snapshot)) {
      if (auto probed = probe_clipboard_kinds(in_.io, state, *snapshot); !probed) return probed.error();
      verify_sync_marker_content(*snapshot);
    }
    if (snapshot->excluded || snapshot->sync_origin) {
      notify_clipboard_changed(in_.persist.sink, state.expected_or_zero(), *snapshot);
      return NoRecord{};
    }
    std::optional<ClipRecord> record;
    if (monitor_on) {
      for (char digit : format_priority_for_process(options.source_name, options.capture_steps)) {
        if (digit == '0') {
          for (int sub_kind = 0; sub_kind < 3 && !record; ++sub_kind) {
            if (auto read = read_rich_content_kind(in_.io, state, sub_kind, *snapshot); !read) return read.error();
            record = capture_rich_content(*snapshot, options, files, sub_kind);
          }
        } else {
          if (auto read = read_clipboard_kind(in_.io, state, digit, *snapshot); !read) return read.error();
          record = capture_kind_record(*snapshot, options, files, digit);
        }
        if (record) break;
      }
    }
    if (in_.persist.sink.observe_every_change->load()) {
      if (auto probed = probe_clipboard_kinds(in_.io, state, *snapshot); !probed) return probed.error();
    }
    notify_clipboard_changed(in_.persist.sink, state.expected_or_zero(), *snapshot);
    if (!record) return NoRecord{};
    return std::move(*record);
  }

  CaptureOutcome capture_headless(const CaptureOptions& options, bool monitor_on, const CaptureFiles& files) {
    auto read = read_clipboard_formats(in_.io, true, cache_->sequence);
    if (!read) return read.error();
    if (!read->snapshot) return NoRecord{};
    verify_sync_marker_content(*read->snapshot);
    notify_clipboard_changed(in_.persist.sink, read->sequence, *read->snapshot);
    if (!monitor_on || read->snapshot->sync_origin) return NoRecord{};
    auto record = build_capture_records(std::move(*read->snapshot), options, files);
    if (!record) return NoRecord{};
    return std::move(*record);
  }

  std::shared_ptr<ClipboardMonitorHandle> handle_;
  ClipboardMonitorInputs& in_;
  const platform::Desktop& desktop_;
  Clock& clock_;
  std::uint32_t last_seen_sequence_ = 0;
  bool retry_pending_ = false;
  bool listening_ = false;
  platform::Hwnd window_ = 0;
  std::string class_name_;
  std::optional<CaptureSourceCache> cache_;
};

bool ClipboardMonitor::global_capture_paused_now() { return global_capture_paused(clock_); }

void mark_ended(ClipboardMonitorHandle& handle) {
  {
    std::lock_guard lock(handle.mutex);
    handle.ended = true;
  }
  handle.ended_cv.notify_all();
}

}  // namespace

void wait_or_stop(ClipboardMonitorHandle& handle, Nanos duration) {
  std::unique_lock lock(handle.mutex);
  handle.clock->wait_for(lock, handle.stop_wake, duration, [&] { return handle.stop_requested; });
}

std::shared_ptr<ClipboardMonitorHandle> spawn_clipboard_monitor(ClipboardMonitorInputs inputs) {
  auto handle = std::make_shared<ClipboardMonitorHandle>();
  handle->clock = &inputs.io.clock;
  handle->messages = inputs.io.desktop.messages;
  const platform::EventHandle event = handle->messages->create_event(true, false);
  if (event != 0 && event != ~platform::EventHandle{0}) handle->stop_event = event;
  try {
    std::thread thread = spawn_named_thread(
        "vantrell-clipboard", [handle, inputs = std::make_unique<ClipboardMonitorInputs>(std::move(inputs))]() mutable {
          {
            ClipboardMonitor monitor(handle, *inputs);
            monitor.run();
          }
          release_clipboard_reader_window();
          inputs.reset();
          mark_ended(*handle);
        });
    thread.detach();
  } catch (...) {
    // The host runs without capture.
    mark_ended(*handle);
  }
  return handle;
}

void stop_clipboard_monitor(ClipboardMonitorHandle& handle) {
  {
    std::lock_guard lock(handle.mutex);
    handle.stop_requested = true;
  }
  handle.stop_wake.notify_all();
  if (handle.stop_event) handle.messages->set_event(*handle.stop_event);
}

void wait_for_clipboard_monitor_end(ClipboardMonitorHandle& handle) {
  std::unique_lock lock(handle.mutex);
  handle.ended_cv.wait(lock, [&] { return handle.ended; });
}

}  // namespace vantrell
