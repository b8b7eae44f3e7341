#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/json/json_value.h"

namespace vantrell {
struct Host;
}

// The launcher's view of the automation host's pipe link: the live
// connection (any value whose identity differs between connections) and one
// call on it. The host's link serves the program; tests put a fake in.
namespace vantrell::search {

using LinkConnection = std::shared_ptr<const void>;
using LinkCancel = std::function<bool()>;

struct LauncherLink {
  // The live connection, or null.
  std::function<LinkConnection()> active_connection;
  // The reply's payload or the link's error text.
  std::function<std::expected<json::Value, std::string>(const LinkConnection& connection, std::string_view method,
                                                        json::Value payload, Nanos timeout, const LinkCancel& cancelled)>
      call;
};

// The link over the host's registry of automation-host connections.
LauncherLink host_launcher_link(const Host& host);

}  // namespace vantrell::search
