#pragma once

#include <functional>
#include <memory>

#include "ui/content/window_background.h"
#include "ui/framework/app.h"
#include "ui/framework/task.h"

// Runs the window background's load jobs: at most one at a time per state,
// always for the state's pending request, on the background executor; the
// outcome comes back on the UI thread.
namespace vantrell::ui {

struct WindowBackgroundJobSlot {
  bool running = false;
  Task<void> task;
};

// Called on the UI thread with each finished job's outcome; it applies the
// outcome (apply_background_outcome) and calls start_window_background_job
// again so that a request that arrived meanwhile gets its job.
using BackgroundOutcomeHandler = std::function<void(App&, BackgroundLoadOutcome)>;

// Starts a job when none runs and a request is pending; whether it did.
bool start_window_background_job(App& app, const std::shared_ptr<WindowBackgroundJobSlot>& slot,
                                 const WindowBackgroundState& state, BackgroundSnapshotSource source,
                                 BackgroundOutcomeHandler on_outcome);

}  // namespace vantrell::ui
