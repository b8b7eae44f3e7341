#pragma once

#include <expected>
#include <mutex>
#include <string>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/text_actions/text_action_store.h"

// The rule list in the host state and the host operations on it. A rule
// file that cannot be used does not stop the host: it starts with no rules,
// the reader's message is logged and shown once, the file is left as it is,
// and every edit reads the file again first and is refused while it stays
// unusable.
namespace vantrell::text_actions {

// The host state part, reached under the host lock.
struct TextActionHostState {
  TextActionFileState file;
  // Held by every edit from its copy to its swap; taken before the host lock.
  std::shared_ptr<std::mutex> edit_lock = std::make_shared<std::mutex>();
};

// The list part, the loading piece and the requests "textAction.list.get",
// "textAction.item.upsert" and "textAction.item.delete".
void register_text_actions_host(HostRegistrations& registrations);

// The loading piece on its own (the step TextActions runs it).
Status load_text_actions_piece(HostStepContext& context);

std::expected<json::Value, std::string> text_action_list_request(const Host& host, const json::Value& params);
std::expected<json::Value, std::string> text_action_upsert_request(const Host& host, const json::Value& params);
std::expected<json::Value, std::string> text_action_delete_request(const Host& host, const json::Value& params);
// Host calls of the text-action pages and the editor.
std::expected<json::Value, std::string> set_text_action_common_request(const Host& host, const json::Value& params);
std::expected<json::Value, std::string> preview_text_action_request(const Host& host, const json::Value& params);
// A copy of the rule at `id` when it still carries `token`.
std::expected<json::Value, std::string> copy_text_action_if_current(const Host& host, std::string_view id,
                                                                    std::string_view token);

}  // namespace vantrell::text_actions
