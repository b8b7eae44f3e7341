#include "core/text_actions/text_action_versions.h"

#include <algorithm>

#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/json/json_writer.h"

namespace vantrell::text_actions {

namespace {

std::string bilingual(std::string_view chinese, std::string_view english) {
  return std::string(ui_language() == kUiLanguageEnglish ? english : chinese);
}

json::Value canonical(const json::Value& value) {
  if (const json::Array* array = value.as_array()) {
    json::Array out;
    out.reserve(array->size());
    for (const json::Value& element : *array) out.push_back(canonical(element));
    return json::Value(std::move(out));
  }
  const json::Object* object = value.as_object();
  if (object == nullptr) return value;
  std::vector<const json::Member*> members;
  members.reserve(object->size());
  for (const json::Member& member : object->members()) members.push_back(&member);
  std::stable_sort(members.begin(), members.end(),
                   [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
  json::Object out;
  out.reserve(members.size());
  for (const json::Member* member : members) out.push_back(member->key, canonical(member->value));
  return json::Value(std::move(out));
}

}  // namespace

std::string text_action_version_token(const TextAction& rule) {
  json::Value copy = rule;
  if (json::Object* object = copy.as_object()) {
    object->erase("Common");
    object->erase("common");
  }
  return "sha256:" + sha256_hex(json::json_to_vec(canonical(copy)));
}

std::string missing_token_message() {
  return bilingual("缺少有效的文本操作版本，请刷新列表。", "A valid text-action version is required. Refresh the list.");
}

std::string moved_rule_message() {
  return bilingual("文本操作已删除或位置已变化，请刷新列表。", "The text action was removed or moved. Refresh the list.");
}

std::string changed_rule_message() {
  return bilingual("文本操作已发生变化，请刷新列表后重试。",
                   "The text action has changed. Refresh the list and try again.");
}

std::expected<std::optional<std::string>, std::string> read_expected_rule_token(const json::Value& request) {
  const json::Object* object = request.as_object();
  if (object == nullptr) return std::nullopt;
  const json::Value* token = object->find("expectedRuleToken");
  if (token == nullptr) return std::nullopt;
  const std::string* text = token->as_string();
  if (text == nullptr || text::is_blank(*text)) return std::unexpected(missing_token_message());
  return *text;
}

std::expected<std::size_t, std::string> find_rule_by_version(const TextActionList& rules, std::string_view position,
                                                             std::string_view token) {
  const auto index = parse_position_text(position);
  if (!index || *index >= rules.size()) return std::unexpected(moved_rule_message());
  if (token.empty()) return std::unexpected(changed_rule_message());
  if (text_action_version_token(rules[static_cast<std::size_t>(*index)]) != token) {
    return std::unexpected(changed_rule_message());
  }
  return static_cast<std::size_t>(*index);
}

}  // namespace vantrell::text_actions
