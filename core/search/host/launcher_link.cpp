#include "core/search/host/launcher_link.h"

#include "core/host/host.h"
#include "core/pipe_rpc/tovrask_rpc.h"

namespace vantrell::search {

LauncherLink host_launcher_link(const Host& host) {
  std::shared_ptr<TovraskConnections> connections = host.cells->tovrask_link.connections;
  LauncherLink link;
  link.active_connection = [connections]() -> LinkConnection { return active_plugin_connection(*connections); };
  link.call = [](const LinkConnection& connection, std::string_view method, json::Value payload, Nanos timeout,
                 const LinkCancel& cancelled) -> std::expected<json::Value, std::string> {
    auto live = std::static_pointer_cast<TovraskConnection>(std::const_pointer_cast<void>(connection));
    if (!live) return std::unexpected(std::string("Tovrask is not connected."));
    auto reply = tovrask_rpc_call(*live, method, std::move(payload), timeout, nullptr, cancelled);
    if (!reply) return std::unexpected(reply.error().message);
    return std::move(*reply);
  };
  return link;
}

}  // namespace vantrell::search
