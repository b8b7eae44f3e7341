#pragma once

#include <memory>

#include "core/host/host.h"
#include "http/api_host.h"

// The local HTTP API bound to the running host: each method calls the host's
// own routine; an operation whose routine is not part of this build yet
// answers the "not available yet" text of kApiNotAvailable.
namespace vantrell::app {

// "<operation> is not available yet."
std::string api_not_available_text(std::string_view operation);

std::shared_ptr<http::ApiHost> make_host_api(Host host);

}  // namespace vantrell::app
