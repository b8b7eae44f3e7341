#include "core/paste/host/typing_jobs.h"

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/modifier_wait.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/usage_recording.h"
#include "core/paste/record_typing.h"
#include "core/paste/type_text.h"

namespace vantrell {

Status simulate_text_for_record(const Host& host, const ClipRecord& record, const PasteTarget& target) {
  std::string text = record_text_for_typing(record);
  if (text.empty()) return fail(Error::other(std::string(kNothingToTypeMessage)));
  TypingJob job{clone_host_handle(host), target, text};
  if (Status typed = run_native_input_job(host, [job = std::move(job)]() { return run_typing_job(job); }); !typed) {
    return fail(Error::other(std::string(kTypingFailedPrefix) + typed.error().message));
  }
  {
    auto locked = lock_host_state(*host.shared);
    if (QuickPasteState* view = quick_paste_state(*locked)) view->last_simulated_text = std::move(text);
  }
  record_clip_usage(host, record.id);
  return {};
}

Status run_typing_job(const TypingJob& job) {
  const DesktopIo io = host_desktop_io(job.host);
  if (io.headless()) return {};
  std::string text;
  text.reserve(job.text.size());
  for (std::size_t i = 0; i < job.text.size(); ++i) {
    if (job.text[i] == '\r' && i + 1 < job.text.size() && job.text[i + 1] == '\n') continue;
    text += job.text[i];
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> ch = text::decode_utf8_at(text, pos);
    if (!ch) break;
    VANTRELL_TRY(verify_paste_target_focus(io, job.target.window, job.target.process_id));
    VANTRELL_TRY(simulate_type_char(io, *ch));
  }
  return {};
}

Status wait_for_modifiers_released(const Host& host, const PasteTarget& target) {
  const DesktopIo io = host_desktop_io(host);
  const auto focus = [&]() -> Status {
    VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
    return {};
  };
  VANTRELL_TRY(focus());
  return wait_modifiers_released(io, focus);
}

json::Value overlay_action_failure(const Host& host, std::string_view label, std::string_view reason,
                                   std::string_view error, std::string_view item_id) {
  log::target("vantrell_core::host")
      .warn("Overlay action failed reason={} error={} item_id={}", reason, error, item_id);
  publish_toast(host, error, "error", label, 3000, "bottom-center");
  json::Object answer;
  answer.push_back("ok", false);
  answer.push_back("reason", std::string(reason));
  answer.push_back("message", std::string(error));
  answer.push_back("itemId", std::string(item_id));
  return json::Value(std::move(answer));
}

std::optional<std::string> last_simulated_text(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  const QuickPasteState* view = quick_paste_state(*locked);
  return view != nullptr ? view->last_simulated_text : std::nullopt;
}

}  // namespace vantrell
