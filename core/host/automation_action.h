#pragma once

#include <string_view>

#include "core/host/host.h"
#include "core/pipe_rpc/tovrask_rpc.h"

// The host's one way of running an automation-host action by id.
namespace vantrell {

inline constexpr Nanos kAutomationActionTimeout = std::chrono::seconds(8);

// Over the pipe link when the automation host is connected, else through
// its run-action URI opened by the shell. The guard is asked before opening
// and while the call waits; any reply counts as success.
TextResult run_automation_action(const Host& host, std::string_view action_id, std::string_view parameter,
                                 const SideEffectGuard& guard);

}  // namespace vantrell
