#include "core/clipboard_formats/clipboard_native_read.h"

#include <cstring>
#include <memory>

#include "core/base/log.h"
#include "core/clipboard_formats/dotnet_clipboard_string.h"
#include "core/clipboard_formats/thread_message_window.h"
#include "platform/clipboard.h"
#include "platform/global_memory.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::string_view kNativeReadTarget = "vantrell_core::clipboard::native_read";
constexpr auto kSlowScope = std::chrono::milliseconds(100);

thread_local ThreadMessageWindow t_reader;

}  // namespace

Result<platform::Hwnd> clipboard_reader_window(const DesktopIo& io) {
  return ensure_thread_message_window(t_reader, io.desktop.windows, kReaderWindowTitle, "clipboard reader");
}

void release_clipboard_reader_window() { t_reader.release(); }

Status open_clipboard_retrying(const DesktopIo& io, platform::Hwnd window) {
  for (int attempt = 0; attempt < kOpenClipboardTries; ++attempt) {
    if (io.desktop.clipboard->open(window)) return {};
    io.clock.sleep_for(kOpenClipboardRetryDelay);
  }
  return fail(Error::other(std::string(kOpenClipboardFailed)));
}

Status open_clipboard_reader(const DesktopIo& io) {
  VANTRELL_ASSIGN_OR_RETURN(auto window, clipboard_reader_window(io));
  return open_clipboard_retrying(io, window);
}

std::optional<std::uint32_t> clipboard_owner_pid(const DesktopIo& io) {
  const platform::Hwnd owner = io.desktop.clipboard->owner();
  if (owner == 0) return std::nullopt;
  const std::uint32_t pid = io.desktop.windows->window_thread_process(owner).process_id;
  if (pid == 0) return std::nullopt;
  return pid;
}

bool owner_is_this_process(const DesktopIo& io) {
  const auto pid = clipboard_owner_pid(io);
  return pid && *pid == io.desktop.processes->current_process_id();
}

ClipboardReadScope::ClipboardReadScope(const DesktopIo& io, std::optional<std::uint32_t> requested_format)
    : io_(io), owner_pid_(clipboard_owner_pid(io)), requested_format_(requested_format),
      started_(io.clock.steady_now()) {}

ClipboardReadScope::~ClipboardReadScope() {
  io_.desktop.clipboard->close();
  const auto held = io_.clock.steady_now() - started_;
  if (held < kSlowScope) return;
  const auto held_ms = std::chrono::duration_cast<std::chrono::milliseconds>(held).count();
  log::target(kNativeReadTarget)
      .warn(
          "Clipboard read scope returned slowly; timing logged after return, not a live blocked-call sample "
          "owner_pid={} requested_format={} held_ms={}",
          owner_pid_.value_or(0), requested_format_.value_or(0), held_ms);
}

bool is_named_format_available(const DesktopIo& io, std::string_view name) {
  const std::uint32_t format = io.desktop.clipboard->register_format(name);
  return format != 0 && io.desktop.clipboard->is_format_available(format);
}

void log_skipped_format(std::uint32_t format, std::string_view reason) {
  log::target(kNativeReadTarget).debug("Clipboard format skipped format={} reason={}", format, reason);
}

namespace {

std::optional<std::vector<std::uint8_t>> copy_block(const DesktopIo& io, std::uint32_t format) {
  auto& clipboard = *io.desktop.clipboard;
  auto& memory = *io.desktop.global_memory;
  if (!clipboard.is_format_available(format)) return std::nullopt;
  const std::uint64_t handle = clipboard.get_data(format);
  if (handle == 0 || handle == ~std::uint64_t{0}) {
    if (handle != 0) log_skipped_format(format, "invalid handle");
    return std::nullopt;
  }
  const std::size_t size = memory.global_size(handle);
  if (size == 0 || size > kMaxClipboardBlockBytes) {
    log_skipped_format(format, size == 0 ? "empty or unreadable block" : "block above 32 MiB");
    return std::nullopt;
  }
  const std::byte* data = memory.global_lock(handle);
  if (data == nullptr) {
    log_skipped_format(format, "block could not be locked");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(size);
  std::memcpy(bytes.data(), data, size);
  memory.global_unlock(handle);
  return bytes;
}

}  // namespace

std::expected<std::optional<std::vector<std::uint8_t>>, ClipboardReadError> read_clipboard_format(
    const DesktopIo& io, ClipboardReadState& state, std::uint32_t format) {
  if (!open_clipboard_reader(io)) {
    return std::unexpected(ClipboardOpenFailed{state.has_expected_sequence
                                                   ? std::optional<std::uint32_t>(state.expected_sequence)
                                                   : std::nullopt});
  }
  ClipboardReadScope scope(io, format);
  auto& clipboard = *io.desktop.clipboard;
  if (state.has_expected_sequence && clipboard.sequence_number() != state.expected_sequence) {
    return std::unexpected(ClipboardSequenceChanged{});
  }
  if (state.apply_skip_rules && owner_is_this_process(io)) {
    state.own_content_seen = true;
    return std::optional<std::vector<std::uint8_t>>{};
  }
  auto bytes = copy_block(io, format);
  state.has_expected_sequence = true;
  state.expected_sequence = clipboard.sequence_number();
  return bytes;
}

std::expected<std::optional<std::vector<std::uint8_t>>, ClipboardReadError> read_named_format(
    const DesktopIo& io, ClipboardReadState& state, std::string_view name) {
  const std::uint32_t format = io.desktop.clipboard->register_format(name);
  if (format == 0) return std::optional<std::vector<std::uint8_t>>{};
  return read_clipboard_format(io, state, format);
}

}  // namespace vantrell
