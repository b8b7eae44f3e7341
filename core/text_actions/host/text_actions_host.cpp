#include "core/text_actions/host/text_actions_host.h"

#include "core/base/log.h"
#include "core/host_events/host_event_sink.h"
#include "core/text_actions/text_action_edits.h"
#include "core/text_actions/text_action_list.h"
#include "core/text_actions/text_action_preview.h"
#include "core/text_actions/text_action_versions.h"
#include "platform/temp_file.h"

namespace vantrell::text_actions {

namespace {

log::Logger& text_actions_log() { return log::target("vantrell_core::text_actions"); }

TextActionHostState* state_part(HostStateGuard& state) { return state->parts.find<TextActionHostState>(); }

std::unexpected<std::string> no_rules() { return std::unexpected(std::string("Text actions are not available.")); }

// The edit procedure over the host's part.
std::expected<json::Value, std::string> edit(const Host& host, const RuleEdit& change) {
  std::shared_ptr<std::mutex> edit_lock;
  {
    auto state = lock_host_state(*host.shared);
    TextActionHostState* part = state_part(state);
    if (part == nullptr) return no_rules();
    edit_lock = part->edit_lock;
  }
  const TextActionEditIo io{
      *host.shared->desktop->fs, host.shared->clock, *edit_lock,
      [&host](const std::function<void(TextActionFileState&)>& run) {
        auto state = lock_host_state(*host.shared);
        if (TextActionHostState* part = state_part(state)) run(part->file);
      }};
  return edit_text_actions(io, change);
}

std::string id_param(const json::Value& params, std::string_view key, std::string_view alias) {
  const json::Value* id = nullptr;
  if (const json::Object* object = params.as_object()) {
    id = object->find(key);
    if (id == nullptr && !alias.empty()) id = object->find(alias);
  }
  const std::string* text = id ? id->as_string() : nullptr;
  return text ? *text : std::string();
}

Result<json::Value> as_result(std::expected<json::Value, std::string> answer) {
  if (!answer) return fail(Error::other(std::move(answer.error())));
  return std::move(*answer);
}

}  // namespace

Status load_text_actions_piece(HostStepContext& context) {
  // The step runs before the registered parts are made: the piece makes its own.
  TextActionHostState* part = context.parts.find<TextActionHostState>();
  if (part == nullptr) part = &context.parts.put(std::make_shared<TextActionHostState>());
  const std::string path = join_windows_path(context.paths.configs, kTextActionFileName);
  part->file = load_text_action_state(*context.desktop.fs, path);
  if (part->file.load_error) {
    const std::string& message = *part->file.load_error;
    text_actions_log().warn("Text-action rules not loaded; the file stays as it is path={} error={}", path, message);
    if (context.sink != nullptr) {
      json::Object toast;
      toast.push_back("kind", json::Value("warning"));
      toast.push_back("placement", json::Value("bottom-center"));
      toast.push_back("message", json::Value("文本操作文件无法读取，已暂时停用文本操作：" + message));
      toast.push_back("title", json::Value("文本操作"));
      emit_host_event(*context.sink, "toast", json::Value(std::move(toast)));
    }
  }
  return {};
}

std::expected<json::Value, std::string> text_action_list_request(const Host& host, const json::Value& /*params*/) {
  auto state = lock_host_state(*host.shared);
  TextActionHostState* part = state_part(state);
  if (part == nullptr) return no_rules();
  return build_text_action_list(part->file.rules);
}

std::expected<json::Value, std::string> text_action_upsert_request(const Host& host, const json::Value& params) {
  if (params.is_null()) return std::unexpected(std::string("Request body is required."));
  return edit(host, [&params](TextActionList& rules) { return upsert_text_action(rules, params); });
}

std::expected<json::Value, std::string> text_action_delete_request(const Host& host, const json::Value& params) {
  const std::string id = id_param(params, "id", "Id");
  return edit(host, [&](TextActionList& rules) -> std::expected<json::Value, std::string> {
    auto token = read_expected_rule_token(params);
    if (!token) return std::unexpected(token.error());
    if (*token) {
      if (auto found = find_rule_by_version(rules, id, **token); !found) return std::unexpected(found.error());
    }
    if (auto deleted = delete_text_action(rules, id); !deleted) return std::unexpected(deleted.error());
    json::Object ok;
    ok.push_back("ok", json::Value(true));
    return json::Value(std::move(ok));
  });
}

std::expected<json::Value, std::string> set_text_action_common_request(const Host& host, const json::Value& params) {
  const std::string id = id_param(params, "id", "");
  auto token = read_expected_rule_token(params);
  if (!token) return std::unexpected(token.error());
  if (!*token) return std::unexpected(std::string("expectedRuleToken is required."));
  const json::Value* common = params.as_object() ? params.as_object()->find("common") : nullptr;
  if (common == nullptr || common->as_bool() == nullptr) return std::unexpected(std::string("common must be a boolean."));
  const bool flag = *common->as_bool();
  return edit(host, [&](TextActionList& rules) { return set_text_action_common(rules, id, **token, flag); });
}

std::expected<json::Value, std::string> preview_text_action_request(const Host& host, const json::Value& params) {
  const json::Object* object = params.as_object();
  const json::Value* action = object ? object->find("action") : nullptr;
  if (action == nullptr || !action->is_object()) return std::unexpected(std::string("action must be an object."));
  const json::Value* input = object->find("input");
  if (input != nullptr && !input->is_string()) return std::unexpected(std::string("input must be text."));
  return preview_text_action(*action, input ? *input->as_string() : std::string(), host.shared->clock);
}

std::expected<json::Value, std::string> copy_text_action_if_current(const Host& host, std::string_view id,
                                                                    std::string_view token) {
  auto state = lock_host_state(*host.shared);
  TextActionHostState* part = state_part(state);
  if (part == nullptr) return no_rules();
  auto found = find_rule_by_version(part->file.rules, id, token);
  if (!found) return std::unexpected(found.error());
  return part->file.rules[*found];
}

void register_text_actions_host(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<TextActionHostState>());
  registrations.add(HostStep::TextActions, load_text_actions_piece);
  auto& handlers = registrations.services.request_handlers;
  handlers.emplace("textAction.list.get", [](const Host& host, const json::Value& params) {
    return as_result(text_action_list_request(host, params));
  });
  handlers.emplace("textAction.item.upsert", [](const Host& host, const json::Value& params) {
    return as_result(text_action_upsert_request(host, params));
  });
  handlers.emplace("textAction.item.delete", [](const Host& host, const json::Value& params) {
    return as_result(text_action_delete_request(host, params));
  });
}

}  // namespace vantrell::text_actions
