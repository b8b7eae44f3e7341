// The clipboard of the simulated session: registered formats, one opener at
// a time, ownership, delayed rendering, the sequence number and listeners.

#include <algorithm>

#include "core/base/text.h"
#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::uint32_t kErrorClipboardNotOpen = 1418;
constexpr std::uint32_t kLastRegisteredFormat = 0xFFFF;

}  // namespace

std::uint32_t SimSession::register_format(std::string_view name) {
  if (take_failure(SimOp::RegisterFormat)) return 0;
  if (name.empty()) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  Lock lk(mu_);
  const std::string key = text::ascii_lower(name);
  auto it = clipboard_.registered.find(key);
  if (it != clipboard_.registered.end()) return it->second;
  if (clipboard_.next_format > kLastRegisteredFormat) {
    set_last_error(kErrorNotEnoughMemory);
    return 0;
  }
  const std::uint32_t id = clipboard_.next_format++;
  clipboard_.registered[key] = id;
  clipboard_.names[id] = std::string(name);
  return id;
}

std::optional<std::string> SimSession::format_name(std::uint32_t format) {
  Lock lk(mu_);
  auto it = clipboard_.names.find(format);
  if (it == clipboard_.names.end()) return std::nullopt;
  return it->second;
}

std::uint32_t SimSession::sequence_number() {
  Lock lk(mu_);
  run_due_copies_locked(false);
  return clipboard_.force_sequence_zero ? 0 : clipboard_.sequence;
}

bool SimSession::clipboard_held_locked() {
  if (!clipboard_.held_until) return false;
  if (now() < *clipboard_.held_until) return true;
  clipboard_.held_until.reset();
  clipboard_.held_pid = 0;
  return false;
}

bool SimSession::clipboard_open_by_caller_locked() {
  return clipboard_.is_open && clipboard_.open_tid == current_thread_locked().tid;
}

bool SimSession::open(Hwnd window) {
  if (take_failure(SimOp::OpenClipboard)) return false;
  Lock lk(mu_);
  run_due_copies_locked(true);
  if (window != 0 && window_locked(window) == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  ThreadState& self = current_thread_locked();
  if (clipboard_held_locked() || (clipboard_.is_open && clipboard_.open_tid != self.tid)) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  if (!clipboard_.is_open) {
    clipboard_.emptied_in_open = false;
    clipboard_.changed_in_open = false;
  }
  clipboard_.is_open = true;
  clipboard_.open_tid = self.tid;
  clipboard_.open_hwnd = window;
  return true;
}

void SimSession::notify_clipboard_listeners_locked() {
  for (Hwnd h : clipboard_.listeners) {
    Window* w = window_locked(h);
    if (w == nullptr) continue;
    ThreadState* t = thread_locked(w->tid);
    if (t == nullptr) continue;
    if (!t->live) {
      w->received_messages.push_back(ReceivedMessage{kWmClipboardUpdate, 0, 0, false});
      continue;
    }
    t->posted.push_back(Msg{h, kWmClipboardUpdate, 0, 0, 0, cursor_});
    t->new_input = true;
  }
  cv_.notify_all();
}

bool SimSession::close() {
  // A failed close leaves the clipboard open.
  if (take_failure(SimOp::CloseClipboard)) return false;
  Lock lk(mu_);
  if (!clipboard_open_by_caller_locked()) {
    set_last_error(kErrorClipboardNotOpen);
    return false;
  }
  clipboard_.is_open = false;
  clipboard_.open_tid = 0;
  clipboard_.open_hwnd = 0;
  if (clipboard_.changed_in_open) notify_clipboard_listeners_locked();
  clipboard_.changed_in_open = false;
  clipboard_.emptied_in_open = false;
  cv_.notify_all();
  return true;
}

void SimSession::free_clipboard_handle_locked(std::uint32_t format, std::uint64_t handle) {
  if (handle == 0) return;
  if (format == kCfBitmap) {
    auto it = bitmaps_.find(handle);
    if (it != bitmaps_.end() && it->second.owned_by_clipboard) {
      bitmaps_.erase(it);
      ++memory_stats_.freed_by_system;
    }
    return;
  }
  auto it = memory_.find(handle);
  if (it != memory_.end() && it->second.owned_by_clipboard) {
    memory_.erase(it);
    ++memory_stats_.freed_by_system;
  }
}

void SimSession::clear_clipboard_locked() {
  for (const ClipboardEntry& e : clipboard_.entries) free_clipboard_handle_locked(e.format, e.handle);
  clipboard_.entries.clear();
  if (clipboard_.owner != 0) queue_notify_locked(clipboard_.owner, kWmDestroyClipboard, 0, 0);
}

bool SimSession::empty() {
  if (take_failure(SimOp::EmptyClipboard)) return false;
  Lock lk(mu_);
  if (!clipboard_open_by_caller_locked()) {
    set_last_error(kErrorClipboardNotOpen);
    return false;
  }
  clear_clipboard_locked();
  clipboard_.owner = clipboard_.open_hwnd;
  clipboard_.owner_pid = clipboard_.open_hwnd == 0 ? 0 : window_pid_locked(clipboard_.open_hwnd);
  ++clipboard_.sequence;
  clipboard_.emptied_in_open = true;
  clipboard_.changed_in_open = true;
  return true;
}

ClipboardEntry* SimSession::clipboard_entry_locked(std::uint32_t format) {
  for (ClipboardEntry& e : clipboard_.entries) {
    if (e.format == format) return &e;
  }
  return nullptr;
}

std::uint64_t SimSession::set_data(std::uint32_t format, std::uint64_t handle) {
  Lock lk(mu_);
  const std::uint32_t tid = current_thread_locked().tid;
  const bool rendering = clipboard_.rendering_tid != 0 && clipboard_.rendering_tid == tid;
  if (!rendering && !clipboard_open_by_caller_locked()) {
    set_last_error(kErrorClipboardNotOpen);
    return 0;
  }
  if (format == 0) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  if (clipboard_.failing_formats.contains(format)) {
    set_last_error(kErrorAccessDenied);
    return 0;
  }
  if (!rendering && clipboard_.emptied_in_open && clipboard_.owner == 0) {
    // Emptied without an owner window: nothing can be placed.
    set_last_error(kErrorClipboardNotOpen);
    return 0;
  }
  if (handle == 0 && clipboard_.owner == 0) {
    set_last_error(kErrorClipboardNotOpen);  // delayed rendering needs an owner to ask
    return 0;
  }
  if (handle != 0) {
    if (format == kCfBitmap) {
      auto it = bitmaps_.find(handle);
      if (it == bitmaps_.end() || it->second.owned_by_clipboard) {
        set_last_error(kErrorInvalidHandle);
        return 0;
      }
      it->second.owned_by_clipboard = true;
    } else {
      auto it = memory_.find(handle);
      if (it == memory_.end() || it->second.owned_by_clipboard) {
        set_last_error(kErrorInvalidHandle);
        return 0;
      }
      it->second.owned_by_clipboard = true;
    }
  }
  if (ClipboardEntry* e = clipboard_entry_locked(format)) {
    free_clipboard_handle_locked(format, e->handle);
    e->handle = handle;
    e->synthesised = false;
    e->scripted.reset();
  } else {
    clipboard_.entries.push_back(ClipboardEntry{format, handle, false, std::nullopt});
  }
  if (!rendering) {
    ++clipboard_.sequence;
    clipboard_.changed_in_open = true;
  }
  cv_.notify_all();
  return handle;
}

std::uint64_t SimSession::render_scripted_locked(ClipboardEntry& entry) {
  ScriptedRender& r = *entry.scripted;
  if (r.never) return 0;
  if (r.ready_at && now() < *r.ready_at) return 0;
  if (entry.format == kCfBitmap) {
    auto it = bitmaps_.find(r.bitmap);
    if (it == bitmaps_.end()) return 0;
    it->second.owned_by_clipboard = true;
    entry.handle = r.bitmap;
  } else {
    entry.handle = alloc_block_locked(r.bytes, true);
  }
  entry.scripted.reset();
  return entry.handle;
}

std::uint64_t SimSession::get_data(std::uint32_t format) {
  Lock lk(mu_);
  if (!clipboard_open_by_caller_locked()) {
    set_last_error(kErrorClipboardNotOpen);
    return 0;
  }
  ClipboardEntry* e = clipboard_entry_locked(format);
  if (e == nullptr) {
    if (can_synthesise_locked(format)) return synthesise_locked(format);
    return 0;
  }
  if (e->handle != 0) return e->handle;
  if (e->scripted) return render_scripted_locked(*e);
  // Ask the owner to render the format now.
  Window* owner = window_locked(clipboard_.owner);
  if (owner == nullptr) return 0;
  ThreadState* t = thread_locked(owner->tid);
  if (t == nullptr || !t->live) return 0;
  const Hwnd owner_hwnd = clipboard_.owner;
  const std::uint32_t previous = clipboard_.rendering_tid;
  clipboard_.rendering_tid = owner->tid;
  run_on_thread_locked(
      lk, owner->tid, [this, owner_hwnd, format] { call_window_proc(owner_hwnd, kWmRenderFormat, format, 0); },
      after(options_.render_timeout), true);
  clipboard_.rendering_tid = previous;
  e = clipboard_entry_locked(format);
  return e == nullptr ? 0 : e->handle;
}

bool SimSession::is_format_available(std::uint32_t format) {
  Lock lk(mu_);
  return clipboard_entry_locked(format) != nullptr || can_synthesise_locked(format);
}

std::vector<std::uint32_t> SimSession::formats() {
  Lock lk(mu_);
  std::vector<std::uint32_t> out;
  for (const ClipboardEntry& e : clipboard_.entries) out.push_back(e.format);
  for (std::uint32_t f : {kCfDib, kCfBitmap, kCfDibV5}) {
    if (std::find(out.begin(), out.end(), f) == out.end() && can_synthesise_locked(f)) out.push_back(f);
  }
  return out;
}

Hwnd SimSession::owner() {
  Lock lk(mu_);
  return clipboard_.owner;
}

Hwnd SimSession::open_window() {
  Lock lk(mu_);
  return clipboard_.is_open ? clipboard_.open_hwnd : 0;
}

bool SimSession::add_listener(Hwnd window) {
  if (take_failure(SimOp::AddClipboardListener)) return false;
  Lock lk(mu_);
  if (window_locked(window) == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  if (std::find(clipboard_.listeners.begin(), clipboard_.listeners.end(), window) == clipboard_.listeners.end()) {
    clipboard_.listeners.push_back(window);
  }
  return true;
}

bool SimSession::remove_listener(Hwnd window) {
  Lock lk(mu_);
  if (std::erase(clipboard_.listeners, window) == 0) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  return true;
}

}  // namespace vantrell::platform::sim
