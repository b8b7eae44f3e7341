#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/clipboard_out/clipboard_payload.h"

// Placing a prepared payload on the system clipboard: the one operation in
// which every copy and paste of the program ends. The payload's blocks pass
// to the clipboard or are freed before it returns, on every path.
namespace vantrell {

inline constexpr std::string_view kNoClipboardDataMessage = "No clipboard data to copy.";

// The clipboard sequence number right after the program's own write (0 until
// a write succeeded). Shared between a paste and the job that writes.
struct ClipboardSequenceCell {
  std::atomic<std::uint32_t> value{0};
};

// The caller's condition for the write; runs before and with the clipboard open.
using ClipboardWriteGuard = std::function<Status()>;

struct ClipboardWriteJob {
  PreparedClipboardPayload payload;
  // Only write while the clipboard still holds what the program copied of
  // the user's selection (`expected_sequence`).
  bool check_sequence = false;
  std::uint32_t expected_sequence = 0;
  ClipboardWriteGuard guard;
  std::shared_ptr<ClipboardSequenceCell> written_sequence;
};

// Runs the guard, opens the clipboard (retrying while another program holds
// it), runs the guard again, checks the sequence when asked, empties it, sets
// the formats in order and closes it; then records the new sequence number in
// the job's cell. Headless: the clipboard is not touched (success unless the
// sequence check is on).
Status put_payload_on_clipboard(const DesktopIo& io, ClipboardWriteJob job);

// `put_payload_on_clipboard` from the headless check on, with `open_check`
// in place of the guard once the clipboard is open.
Status write_payload_to_clipboard(const DesktopIo& io, PreparedClipboardPayload payload, bool check_sequence,
                                  std::uint32_t expected_sequence, const ClipboardWriteGuard& open_check,
                                  ClipboardSequenceCell* written_sequence);

// Opens the clipboard with the calling thread's owner window ("Vantrell
// Clipboard Owner", made on first use): 8 tries, 25 ms apart.
Status open_clipboard_for_write(const DesktopIo& io);

// The text as one Unicode text format. Empty in headless mode.
Result<PreparedClipboardPayload> text_clipboard_payload(const DesktopIo& io, std::string_view text);

// The text (when not empty) and the paths as one file list; with neither:
// "No clipboard data to copy.". Empty in headless mode.
Result<PreparedClipboardPayload> build_payload_from_formats(const DesktopIo& io, std::string_view text,
                                                            const std::vector<std::string>& paths);

// The text placed for a record's text format: the standard-text clean-up
// when asked, then CR LF unless the text ends with a line feed.
std::string format_payload_text(std::string_view text, bool append_newline, bool standard_text);

}  // namespace vantrell
