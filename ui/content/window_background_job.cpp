#include "ui/content/window_background_job.h"

namespace vantrell::ui {
namespace {

// Awaits the load started on the background executor. The load is started
// by the caller: temporaries inside a co_await expression are what this
// compiler handles worst.
Task<void> run_job(AsyncApp app, std::weak_ptr<WindowBackgroundJobSlot> weak_slot, Task<BackgroundLoadOutcome> load,
                   BackgroundOutcomeHandler on_outcome) {
  BackgroundLoadOutcome outcome = co_await load;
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
  Task<BackgroundLoadOutcome> load = app.background().spawn(
      [source = std::move(source), request = *state.pending]() { return load_window_background(source, request); });
  slot->task = app.spawn([weak = std::weak_ptr(slot), load = std::move(load),
                          on_outcome = std::move(on_outcome)](AsyncApp async) mutable {
    return run_job(async, weak, std::move(load), std::move(on_outcome));
  });
  return true;
}

}  // namespace vantrell::ui
