#include "ui/content/window_background_job.h"

namespace vantrell::ui {
namespace {

Task<void> run_job(AsyncApp app, std::weak_ptr<WindowBackgroundJobSlot> weak_slot, BackgroundSnapshotSource source,
                   BackgroundLoadRequest request, BackgroundOutcomeHandler on_outcome) {
  if (!app.get()) co_return;
  BackgroundLoadOutcome outcome = co_await app.background_spawn(
      [source = std::move(source), request]() { return load_window_background(source, request); });
  App* live = app.get();
  auto slot = weak_slot.lock();
  if (!live || !slot) co_return;
  slot->running = false;
  if (on_outcome) on_outcome(*live, std::move(outcome));
}

}  // namespace

bool start_window_background_job(App& app, const std::shared_ptr<WindowBackgroundJobSlot>& slot,
                                 const WindowBackgroundState& state, BackgroundSnapshotSource source,
                                 BackgroundOutcomeHandler on_outcome) {
  if (!slot || slot->running || !state.pending) return false;
  slot->running = true;
  slot->task = app.spawn([weak = std::weak_ptr(slot), source = std::move(source), request = *state.pending,
                          on_outcome = std::move(on_outcome)](AsyncApp async) mutable {
    return run_job(async, weak, std::move(source), std::move(request), std::move(on_outcome));
  });
  return true;
}

}  // namespace vantrell::ui
