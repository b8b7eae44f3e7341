#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/clipboard_formats/desktop_io.h"
#include "platform/desktop_types.h"

// The reading primitives: opening the clipboard with the thread's hidden
// reader window, one scope per opening, one format per opening. Their
// refusals are errors without a kind (Other).
namespace vantrell {

inline constexpr std::string_view kReaderWindowTitle = "Vantrell Clipboard Reader";
inline constexpr int kOpenClipboardTries = 8;
inline constexpr std::chrono::milliseconds kOpenClipboardRetryDelay{25};
inline constexpr std::string_view kOpenClipboardFailed = "OpenClipboard failed";

// Opens the clipboard for `window`: 8 tries with 25 ms after each failure.
Status open_clipboard_retrying(const DesktopIo& io, platform::Hwnd window);

// The calling thread's reader window (created on first use, one per thread
// and desktop), or why it could not be made.
Result<platform::Hwnd> clipboard_reader_window(const DesktopIo& io);
// Destroys the calling thread's reader window now (a thread that ends also
// does this on its way out, while its desktop still lives).
void release_clipboard_reader_window();

// Opens the clipboard with the reader window. The caller closes it by ending
// a ClipboardReadScope.
Status open_clipboard_reader(const DesktopIo& io);

// One open clipboard: closes it when it ends, then logs a hold of 100 ms or
// more.
class ClipboardReadScope {
 public:
  ClipboardReadScope(const DesktopIo& io, std::optional<std::uint32_t> requested_format);
  ~ClipboardReadScope();
  ClipboardReadScope(const ClipboardReadScope&) = delete;
  ClipboardReadScope& operator=(const ClipboardReadScope&) = delete;

  std::optional<std::uint32_t> owner_pid() const { return owner_pid_; }

 private:
  const DesktopIo& io_;
  std::optional<std::uint32_t> owner_pid_;
  std::optional<std::uint32_t> requested_format_;
  SteadyTime started_;
};

// The process id behind the clipboard's owner window; none when there is no
// owner or the id is 0.
std::optional<std::uint32_t> clipboard_owner_pid(const DesktopIo& io);
bool owner_is_this_process(const DesktopIo& io);

// Whether the open clipboard offers the registered format of `name`.
bool is_named_format_available(const DesktopIo& io, std::string_view name);

// Writes the debug record of a format left out as malformed or too large.
void log_skipped_format(std::uint32_t format, std::string_view reason);

// One format's bytes in its own opening: none when absent, a null or
// all-ones handle, a block outside 1 byte to 32 MiB, or a failed lock.
// Content of this process with skip rules on sets `own_content_seen`.
std::expected<std::optional<std::vector<std::uint8_t>>, ClipboardReadError> read_clipboard_format(
    const DesktopIo& io, ClipboardReadState& state, std::uint32_t format);

// The same for a registered format name (absent when registration fails).
std::expected<std::optional<std::vector<std::uint8_t>>, ClipboardReadError> read_named_format(
    const DesktopIo& io, ClipboardReadState& state, std::string_view name);

}  // namespace vantrell
