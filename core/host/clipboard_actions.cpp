#include "core/host/clipboard_actions.h"

#include "core/base/named_thread.h"

namespace vantrell {

void run_clipboard_actions_worker(Receiver<ClipboardActionJob> jobs) {
  for (;;) {
    auto job = jobs.recv();
    if (!job) return;
    (*job)();
  }
}

TextResult queue_clipboard_action(const Host& host, ClipboardActionJob job) {
  ClipboardActionsSlot& slot = host.cells->clipboard_actions;
  std::lock_guard lock(slot.mutex);
  if (!slot.sender) {
    auto [sender, receiver] = make_bounded_channel<ClipboardActionJob>(kClipboardActionsCapacity);
    try {
      spawn_named_thread("clipboard-actions", [jobs = std::move(receiver)]() mutable {
        run_clipboard_actions_worker(std::move(jobs));
      }).detach();
    } catch (const std::exception& error) {
      return std::unexpected(std::string(kClipboardActionsStartFailed) + error.what());
    }
    slot.sender = std::move(sender);
  }
  auto sent = slot.sender->try_send(std::move(job));
  if (sent) return {};
  if (sent.error() == SendError::Full) return std::unexpected(std::string(kClipboardActionsFull));
  slot.sender.reset();
  return std::unexpected(std::string(kClipboardActionsStopped));
}

}  // namespace vantrell
