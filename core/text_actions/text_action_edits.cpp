#include "core/text_actions/text_action_edits.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/json/json_object_rules.h"
#include "core/text_actions/text_action_list.h"
#include "core/text_actions/text_action_versions.h"

namespace vantrell::text_actions {

namespace {

// The request's camelCase key, else its PascalCase one.
const json::Value* request_key(const json::Object& request, std::string_view camel, std::string_view pascal) {
  if (const json::Value* value = request.find(camel)) return value;
  return request.find(pascal);
}

std::string trimmed_text(const json::Value* value) {
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? std::string(text::trim(*text)) : std::string();
}

}  // namespace

std::expected<json::Value, std::string> upsert_text_action(TextActionList& rules, const json::Value& request_value) {
  static const json::Object kEmpty;
  const json::Object& request = request_value.as_object() ? *request_value.as_object() : kEmpty;

  const std::string type = trimmed_text(request_key(request, "type", "Type"));
  const TextActionKindInfo* info = nullptr;
  for (const TextActionKindInfo& candidate : text_action_kinds()) {
    if (text::equals_ascii_ci(type, candidate.name)) info = &candidate;
  }
  if (info == nullptr) return std::unexpected("Unsupported text action type: " + type);

  json::Value data = default_text_action_data(info->kind);
  if (const json::Value* sent = request_key(request, "data", "Data"); sent && sent->is_object()) {
    for (const json::Member& member : *sent->as_object()) {
      data.as_object()->insert_or_assign(member.key, member.value);
    }
  }
  data.as_object()->insert_or_assign("ObjType", json::Value(static_cast<int>(info->kind)));

  json::Object rule;
  rule.push_back("Title", json::Value(trimmed_text(request_key(request, "title", "Title"))));
  rule.push_back("Description", json::Value(trimmed_text(request_key(request, "description", "Description"))));
  rule.push_back("Type", json::Value(info->name));
  const json::Value* simulate = request_key(request, "simulate", "Simulate");
  rule.push_back("Simulate", json::Value(simulate && simulate->as_bool() ? *simulate->as_bool() : false));
  std::int64_t delay = 0;
  // An integer (sign and digits, however long) clamps; anything else is 0.
  if (const json::Value* sent = request_key(request, "simulateDelay", "SimulateDelay"); sent && sent->number_text()) {
    const std::string& literal = *sent->number_text();
    if (literal.find_first_of(".eE") == std::string::npos) {
      const auto number = sent->as_i64();
      delay = number ? std::clamp<std::int64_t>(*number, 0, 100) : (literal.front() == '-' ? 0 : 100);
    }
  }
  rule.push_back("SimulateDelay", json::Value(delay));
  rule.push_back("Group", json::Value(trimmed_text(request_key(request, "group", "Group"))));
  rule.push_back("Data", std::move(data));

  const json::Value* id = request.find("id");
  const std::string* id_text = id ? id->as_string() : nullptr;
  auto expected = read_expected_rule_token(request_value);
  if (!expected) return std::unexpected(expected.error());
  if (*expected) {
    auto found = find_rule_by_version(rules, id_text ? std::string_view(*id_text) : std::string_view(), **expected);
    if (!found) return std::unexpected(found.error());
  }

  std::optional<std::size_t> target;
  if (id_text) {
    if (const auto index = parse_position_text(*id_text); index && *index < rules.size()) {
      target = static_cast<std::size_t>(*index);
    }
  }
  if (target) {
    if (const json::Value* common = rule_key(rules[*target], "Common", "common")) rule.push_back("Common", *common);
    rules[*target] = json::Value(std::move(rule));
  } else {
    target = rules.size();
    rules.push_back(json::Value(std::move(rule)));
  }
  return text_action_list_item(rules[*target], std::to_string(*target));
}

std::expected<void, std::string> delete_text_action(TextActionList& rules, std::string_view position) {
  const auto index = parse_position_text(position);
  if (!index || *index >= rules.size()) return std::unexpected(std::string("Text action not found."));
  rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*index));
  return {};
}

std::expected<json::Value, std::string> set_text_action_common(TextActionList& rules, std::string_view position,
                                                               std::string_view token, bool common) {
  auto found = find_rule_by_version(rules, position, token);
  if (!found) return std::unexpected(found.error());
  json::Object* rule = rules[*found].as_object();
  if (rule == nullptr) return std::unexpected(std::string("Invalid text action."));
  json::remove_member_moving_last(*rule, "common");
  rule->insert_or_assign("Common", json::Value(common));
  return text_action_list_item(rules[*found], std::to_string(*found));
}

}  // namespace vantrell::text_actions
