#include "core/windows/host/window_state_writer.h"

#include <vector>

#include "core/base/log.h"
#include "core/windows/host/window_state_file.h"

namespace vantrell {

void schedule_window_state(WindowStateWriter& writer, SavedWindowState state, SteadyTime now) {
  const std::uint64_t sequence = ++writer.sequence;
  writer.latest.insert_or_assign(state.name, state);
  std::string name = state.name;
  writer.pending.insert_or_assign(std::move(name), PendingWindowState{std::move(state), now + kWindowStateDelay,
                                                                      sequence});
}

std::vector<PendingWindowState> take_due_window_states(WindowStateWriter& writer, SteadyTime now, bool force) {
  std::vector<PendingWindowState> due;
  std::lock_guard state(writer.state_lock);
  for (const auto& [name, entry] : writer.pending) {
    if (force || entry.due <= now) due.push_back(entry);
  }
  return due;
}

void finish_window_state_write(WindowStateWriter& writer, const PendingWindowState& written, bool failed,
                               SteadyTime now) {
  std::lock_guard state(writer.state_lock);
  auto it = writer.pending.find(written.state.name);
  if (it == writer.pending.end() || it->second.sequence != written.sequence) return;
  if (failed) {
    it->second.due = now + kWindowStateDelay;
  } else {
    writer.pending.erase(it);
  }
}

std::optional<std::string> flush_window_states(WindowStateWriter& writer, const ConfigIo& io,
                                               std::string_view data_root, bool force) {
  const SteadyTime now = io.clock.steady_now();
  std::lock_guard flush(writer.flush_lock);
  const std::vector<PendingWindowState> due = take_due_window_states(writer, now, force);
  std::string errors;
  for (const PendingWindowState& entry : due) {
    const auto error = write_saved_window_state(io, data_root, entry.state);
    finish_window_state_write(writer, entry, error.has_value(), now);
    if (error) {
      if (!errors.empty()) errors += "; ";
      errors += *error;
    }
  }
  if (errors.empty()) return std::nullopt;
  writer.notifier();
  return errors;
}

std::optional<SteadyTime> next_window_state_due(WindowStateWriter& writer) {
  std::lock_guard state(writer.state_lock);
  std::optional<SteadyTime> earliest;
  for (const auto& [name, entry] : writer.pending) {
    if (!earliest || entry.due < *earliest) earliest = entry.due;
  }
  return earliest;
}

std::shared_ptr<WindowStateWriter> window_state_writer(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* slot = state->parts.find<WindowStateWriterSlot>();
  return slot ? slot->writer : nullptr;
}

namespace {

void flush_with_log(const Host& host, bool force, std::string_view message) {
  auto writer = window_state_writer(host);
  if (!writer) return;
  std::string data_root;
  {
    auto state = lock_host_state(*host.shared);
    data_root = state->paths.root;
  }
  const ConfigIo io{*host.shared->desktop->fs, host.shared->clock};
  if (auto error = flush_window_states(*writer, io, data_root, force)) {
    log::target("vantrell_core::host").warn("{}: {}", message, *error);
  }
}

}  // namespace

void flush_due_window_states(const Host& host) {
  flush_with_log(host, false, "Window state save failed; latest state remains queued");
}

void save_final_window_states(const Host& host) {
  flush_with_log(host, true, "Final window state save failed; keeping previous files");
}

namespace {

void flush_with_log(WindowStateWriter& writer, bool force, std::string_view message) {
  if (writer.fs == nullptr || writer.clock == nullptr) return;
  const ConfigIo io{*writer.fs, *writer.clock};
  if (auto error = flush_window_states(writer, io, writer.data_root, force)) {
    log::target("vantrell_core::host").warn("{}: {}", message, *error);
  }
}

}  // namespace

void save_final_window_states(WindowStateWriter& writer) {
  flush_with_log(writer, true, "Final window state save failed; keeping previous files");
}

void flush_due_window_states(WindowStateWriter& writer) {
  flush_with_log(writer, false, "Window state save failed; latest state remains queued");
}

std::optional<Nanos> window_state_delay(WindowStateWriter& writer, const Clock& clock) {
  const auto due = next_window_state_due(writer);
  if (!due) return std::nullopt;
  const Nanos left = *due - clock.steady_now();
  return left > Nanos::zero() ? left : Nanos::zero();
}

}  // namespace vantrell
