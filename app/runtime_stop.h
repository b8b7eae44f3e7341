#pragma once

#include <memory>

#include "core/base/clock.h"
#include "core/base/runtime.h"

namespace vantrell::app {

// Stops the runtime, waiting at most `limit` for its running work. Work
// still running then cannot be abandoned safely in this process, so the
// runtime is parked (never destroyed, its threads never joined by the exit)
// and false is returned; the process must then end without running the
// destructors those threads might still use.
bool stop_runtime_within(std::unique_ptr<Runtime> runtime, Clock& clock, Nanos limit);

// Whether any stop gave up on its runtime.
bool runtime_work_abandoned();

}  // namespace vantrell::app
