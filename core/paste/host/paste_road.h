#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/host/host.h"
#include "core/paste/clipboard_write.h"
#include "core/paste/paste_target.h"
#include "core/records/clip_record.h"

// The road of one paste: the clipboard step places the payload on the
// clipboard executor, the keys step waits for the target to settle and sends
// Ctrl+V or Shift+Insert on the input executor. Both re-check the target,
// the sequential paste session and the clipboard before they act; the whole
// paste holds the host's paste lock.
namespace vantrell {

inline constexpr std::string_view kPasteSessionExpiredMessage = "连续粘贴会话已失效。";
inline constexpr std::string_view kPasteClipboardChangedMessage = "剪贴板内容已变化，已停止本次粘贴。";
inline constexpr std::string_view kMissingPasteTargetMessage = "Missing paste target.";

struct PasteRequest {
  std::optional<PasteTarget> target;
  // Programs that get Shift+Insert (the configured list, may be empty).
  std::string shift_insert_processes;
  bool check_sequence = false;
  std::uint32_t expected_sequence = 0;
  // Milliseconds; negative: the default.
  std::int32_t paste_delay_ms = -1;
  // Read by payload building only.
  bool append_new_line = false;
  bool standard_text = false;
  bool plain_text_only = false;
};

// The clipboard step.
struct PastePayloadJob {
  bool check_session = false;
  std::uint64_t session_generation = 0;
  Host host;
  PreparedClipboardPayload payload;
  bool check_sequence = false;
  std::uint32_t expected_sequence = 0;
  std::shared_ptr<ClipboardSequenceCell> written_sequence;
  PasteTarget target;
};

// The keys step.
struct PasteKeysJob {
  bool check_session = false;
  std::uint64_t session_generation = 0;
  // None: the window in front, accepted by `verify_paste_target`.
  std::optional<PasteTarget> target;
  std::string shift_insert_processes;
  bool check_sequence = false;
  std::uint32_t expected_sequence = 0;
  std::int32_t paste_delay_ms = -1;
  Host host;
};

// With `check_session`: the sequential paste session of `generation` is
// still the current one, else "连续粘贴会话已失效。".
Status ensure_paste_session_current(const Host& host, bool check_session, std::uint64_t generation);

Status place_paste_payload(PastePayloadJob job);
Status paste_into_target(PasteKeysJob job);

// The ready-made pastes: the payload, the clipboard step and the keys step
// under the paste lock. The keys step always checks that the clipboard
// still holds the program's own write.
Status paste_paths_into_foreground(const Host& host, const std::vector<std::string>& paths);
Status paste_text_into_target(const Host& host, const PasteRequest& request, std::string_view text);
Status paste_record_into_target(const Host& host, const PasteRequest& request, const ClipRecord& record);
// The clipboard step only writes while the clipboard still holds sequence
// `sequence` (the program's copy of the user's selection) when `check` is on.
Status paste_guarded_text_into_target(const Host& host, const PasteRequest& request, std::string_view text,
                                      bool check, std::uint32_t sequence);

// Several records pasted as one payload: their joined text (when not empty)
// and their paths as one file list.
Status paste_formats_into_target(const Host& host, const PasteRequest& request, std::string_view text,
                                 const std::vector<std::string>& paths);

// Copies without pasting, under the paste lock.
Status copy_text_to_clipboard(const Host& host, std::string_view text);
// One record's own payload, shaped by the request's payload switches.
Status copy_record_to_clipboard(const Host& host, const PasteRequest& request, const ClipRecord& record);
Status copy_formats_to_clipboard(const Host& host, std::string_view text, const std::vector<std::string>& paths);
Status copy_paths_to_clipboard(const Host& host, const std::vector<std::string>& paths);

// The data root and whether it is the isolated candidate copy.
std::pair<std::string, bool> data_root_path(const Host& host);

}  // namespace vantrell
