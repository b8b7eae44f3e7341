// Scripted programs answering the copy chord with their selection.

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

void SimSession::set_copy_answer(Hwnd window, CopyAnswer answer) {
  Lock lk(mu_);
  copy_answers_[window] = std::move(answer);
}

void SimSession::answer_copy_chord_locked(Hwnd window) {
  const auto found = copy_answers_.find(window);
  if (found == copy_answers_.end()) return;
  const CopyAnswer& answer = found->second;
  switch (answer.timing) {
    case CopyAnswer::Timing::Immediate:
      program_copy_locked(ProgramCopy{window, answer.formats});
      break;
    case CopyAnswer::Timing::Delayed:
      pending_copies_.push_back({window, answer.formats, after(answer.delay)});
      break;
    case CopyAnswer::Timing::Twice:
      program_copy_locked(ProgramCopy{window, answer.formats});
      pending_copies_.push_back({window, answer.second_formats, std::nullopt});
      break;
    case CopyAnswer::Timing::Never:
      break;
  }
}

void SimSession::run_due_copies_locked(bool opening) {
  if (pending_copies_.empty() || clipboard_.is_open) return;
  std::vector<PendingCopy> due;
  std::erase_if(pending_copies_, [&](PendingCopy& pending) {
    const bool ready = pending.due ? now() >= *pending.due : opening;
    if (ready) due.push_back(std::move(pending));
    return ready;
  });
  for (const PendingCopy& pending : due) {
    if (window_locked(pending.window) != nullptr) program_copy_locked(ProgramCopy{pending.window, pending.formats});
  }
}

}  // namespace vantrell::platform::sim
