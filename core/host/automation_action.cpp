#include "core/host/automation_action.h"

#include "core/base/text.h"
#include "core/host/external_open.h"
#include "core/host/runtime_modes.h"
#include "core/records/tovrask_action_run_uri.h"

namespace vantrell {

TextResult run_automation_action(const Host& host, std::string_view action_id, std::string_view parameter,
                                 const SideEffectGuard& guard) {
  if (auto refused = ensure_side_effects_allowed(host, "run an external Tovrask action")) {
    return std::unexpected(*refused);
  }
  const std::string id(text::trim(action_id));
  if (id.empty()) return std::unexpected(std::string("未设置 Tovrask 动作 ID。"));
  if (TovraskConnectionPtr connection = active_plugin_connection(*host.cells->tovrask_link.connections)) {
    json::Object payload;
    payload.push_back("ActionId", json::Value(id));
    payload.push_back("TovraskInParams", json::Value(std::string(parameter)));
    auto shared_guard = guard ? std::make_shared<const SideEffectGuard>(guard) : nullptr;
    auto reply = tovrask_rpc_call(*connection, "tovrask.invokeAction", json::Value(std::move(payload)),
                                  kAutomationActionTimeout, std::move(shared_guard));
    if (!reply) return std::unexpected(reply.error().message);
    return {};
  }
  const auto uri = action_run_uri(id, parameter);
  if (!uri) return std::unexpected(std::string("未设置 Tovrask 动作 ID。"));
  return open_external_target(host, *uri, [&guard]() -> TextResult {
    if (guard) {
      if (auto refused = guard()) return std::unexpected(*refused);
    }
    return {};
  });
}

}  // namespace vantrell
