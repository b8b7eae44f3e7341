#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"
#include "core/records/clip_record.h"

// Typing a history item into another program as simulated key input, the
// wait for released modifier keys before it, and the common failure path of
// the overlay's and the copy toast's actions.
namespace vantrell {

inline constexpr std::string_view kNothingToTypeMessage = "没有可模拟输入的文本。";
inline constexpr std::string_view kTypingFailedPrefix = "模拟输入失败：";
inline constexpr std::string_view kTypingLabel = "模拟输入";
inline constexpr std::string_view kPasteLabel = "粘贴";

struct TypingJob {
  Host host;
  PasteTarget target;
  std::string text;
};

// Types the record's text into the target on the input executor, remembers
// the text and counts one use of the record.
Status simulate_text_for_record(const Host& host, const ClipRecord& record, const PasteTarget& target);

// One character at a time, each after a focus check; CR LF is one Enter.
Status run_typing_job(const TypingJob& job);

// The focus check, then up to 2000 ms for every modifier key to be let go.
Status wait_for_modifiers_released(const Host& host, const PasteTarget& target);

// Logs the warning, shows the error toast and answers
// {"ok": false, "reason", "message", "itemId"}.
json::Value overlay_action_failure(const Host& host, std::string_view label, std::string_view reason,
                                   std::string_view error, std::string_view item_id);

// Reads and clears nothing: the text typed last.
std::optional<std::string> last_simulated_text(const Host& host);

}  // namespace vantrell
