#pragma once

#include <string_view>

#include "core/host/host.h"
#include "core/records/host_reply.h"

// The one entry through which other processes call the host by name: the
// body is read as a request, the handler registered under its method runs,
// and its outcome becomes a reply whose error code follows from the text.
namespace vantrell {

using HostRequestHandlers = std::map<std::string, HostRequestHandler, std::less<>>;

// Never fails: an unreadable body, an unknown method and a failing handler
// are replies too. The handlers are those the host was built with.
HostReply dispatch_host_request(const Host& host, std::string_view body);
HostReply dispatch_host_request(const Host& host, const HostRequestHandlers& handlers, std::string_view body);

}  // namespace vantrell
