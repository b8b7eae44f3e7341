#include "core/paste/clipboard_write.h"

#include <utility>

#include "core/clipboard_formats/clipboard_native_read.h"
#include "core/clipboard_formats/thread_message_window.h"
#include "core/clipboard_out/paste_text_options.h"
#include "core/paste/paste_target.h"
#include "platform/clipboard.h"
#include "platform/last_error.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::string_view kOwnerWindowTitle = "Vantrell Clipboard Owner";

// The thread's message-only window that opens the clipboard for writing and
// so becomes its owner.
thread_local ThreadMessageWindow t_owner;

Result<platform::Hwnd> clipboard_owner_window(const DesktopIo& io) {
  return ensure_thread_message_window(t_owner, io.desktop.windows, kOwnerWindowTitle, "clipboard owner");
}

// Closes the clipboard when the write ends, whatever the path.
struct OpenClipboard {
  platform::Clipboard& clipboard;
  ~OpenClipboard() { clipboard.close(); }
};

}  // namespace

Status write_payload_to_clipboard(const DesktopIo& io, PreparedClipboardPayload payload, bool check_sequence,
                                  std::uint32_t expected_sequence, const ClipboardWriteGuard& open_check,
                                  ClipboardSequenceCell* written_sequence) {
  if (io.headless()) {
    if (check_sequence) return fail(Error::other(std::string(kSelectionClipboardChangedMessage)));
    return {};
  }
  if (payload.empty()) return fail(Error::other(std::string(kNoClipboardDataMessage)));
  platform::Clipboard& clipboard = *io.desktop.clipboard;
  VANTRELL_TRY(open_clipboard_for_write(io));
  {
    const OpenClipboard open{clipboard};
    if (open_check) VANTRELL_TRY(open_check());
    if (check_sequence && (expected_sequence == 0 || clipboard.sequence_number() != expected_sequence)) {
      return fail(Error::other(std::string(kSelectionClipboardChangedMessage)));
    }
    if (!clipboard.empty()) {
      return fail(Error::other(std::string(platform::win32_error_message(platform::last_error()))));
    }
    VANTRELL_TRY(set_prepared_clipboard_formats(clipboard, std::move(payload)));
  }
  if (written_sequence != nullptr) written_sequence->value.store(clipboard.sequence_number());
  return {};
}

Status put_payload_on_clipboard(const DesktopIo& io, ClipboardWriteJob job) {
  if (job.guard) VANTRELL_TRY(job.guard());
  return write_payload_to_clipboard(io, std::move(job.payload), job.check_sequence, job.expected_sequence, job.guard,
                                    job.written_sequence.get());
}

Status open_clipboard_for_write(const DesktopIo& io) {
  VANTRELL_ASSIGN_OR_RETURN(const platform::Hwnd window, clipboard_owner_window(io));
  return open_clipboard_retrying(io, window);
}

Result<PreparedClipboardPayload> text_clipboard_payload(const DesktopIo& io, std::string_view text) {
  if (io.headless()) return PreparedClipboardPayload{};
  ClipboardPayload entries;
  entries.push_back({platform::kCfUnicodeText, utf16z_bytes(text)});
  return prepare_clipboard_payload(*io.desktop.clipboard, io.desktop.global_memory, std::move(entries));
}

Result<PreparedClipboardPayload> build_payload_from_formats(const DesktopIo& io, std::string_view text,
                                                            const std::vector<std::string>& paths) {
  if (text.empty() && paths.empty()) return fail(Error::other(std::string(kNoClipboardDataMessage)));
  if (io.headless()) return PreparedClipboardPayload{};
  ClipboardPayload entries;
  if (!text.empty()) entries.push_back({platform::kCfUnicodeText, utf16z_bytes(text)});
  if (!paths.empty()) add_file_drop_format(entries, paths);
  return prepare_clipboard_payload(*io.desktop.clipboard, io.desktop.global_memory, std::move(entries));
}

std::string format_payload_text(std::string_view text, bool append_newline, bool standard_text) {
  return apply_paste_text_options(text, append_newline, standard_text);
}

}  // namespace vantrell
