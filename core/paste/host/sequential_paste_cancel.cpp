#include "core/paste/host/sequential_paste_cancel.h"

#include "core/paste/host/host_toast.h"
#include "core/paste/host/paste_session_state.h"

namespace vantrell {

namespace {

constexpr std::int32_t kCancelledToastMs = 2200;

std::string_view cancelled_message(std::string_view reason) {
  if (reason == "timeout") return "连续粘贴已取消（超时）";
  if (reason == "new-copy") return "连续粘贴已取消（有新复制）";
  return "连续粘贴已取消";
}

}  // namespace

void fifo_session_toast(const Host& host, std::string_view reason, bool only_if_generation,
                        std::uint64_t generation) {
  bool was_armed = false;
  {
    auto state = lock_host_state(*host.shared);
    SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr) return;
    if (only_if_generation && generation != session->fifo_generation) return;
    was_armed = session->fifo_ids && !session->fifo_ids->empty();
    refresh_quick_paste_if_fifo(*state, *session);
    ++session->fifo_generation;
    session->fifo_ids.reset();
    session->fifo_total = 0;
    session->fifo_last_activity.reset();
  }
  if (!was_armed) return;
  publish_toast(host, cancelled_message(reason), "warning", "连续粘贴", kCancelledToastMs, "bottom-center");
}

void cancel_fifo_for_new_copy(const Host& host) {
  std::uint64_t generation = 0;
  {
    auto state = lock_host_state(*host.shared);
    const SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr || session->quick_paste_commits_running > 0 || !session->fifo_ids) return;
    generation = session->fifo_generation;
  }
  fifo_session_toast(host, "new-copy", true, generation);
}

}  // namespace vantrell
