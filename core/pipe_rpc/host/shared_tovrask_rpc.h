#pragma once

#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/pipe_rpc/pipe_methods.h"

// The automation-host pipe link as the host runs it: the link state is a
// part of the host state, the native host service starts the servers once
// while it starts its service tasks and stops them at its shutdown.
namespace vantrell {

// The version text the plug-in reads with "vantrell.getFileVersion".
inline constexpr std::string_view kProgramVersion = "0.32.6";

// Makes the link state a part of the host state.
void register_tovrask_link(HostRegistrations& registrations);

// What the plug-in's methods reach of the host: verbs through the host's
// run_verb service; the graceful shutdown through the host's shutdown
// request, which the host does not provide yet (the method then fails).
// The services keep their own handle of the host.
PipeMethodServices host_pipe_method_services(const Host& host);

// Runs the side-effect guard, then serves both automation-host pipe names
// on their own thread. The refusal text or the servers' error is returned
// unchanged; a host without the link state part fails with a clear text.
TextResult start_shared_tovrask_rpc(const Host& host);

// Sets the servers' stop signal, clears the ready flag and closes every
// registered connection. Nothing happens when the link was never set up.
void stop_shared_tovrask_rpc(const Host& host);

}  // namespace vantrell
