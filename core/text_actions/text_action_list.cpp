#include "core/text_actions/text_action_list.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/base/text.h"
#include "core/text_actions/run_text_action.h"
#include "core/text_actions/text_action_versions.h"

namespace vantrell::text_actions {

namespace {

std::string text_or_empty(const json::Value* value) {
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

const json::Value* data_key(const json::Value& data, std::string_view key) {
  const json::Object* object = data.as_object();
  return object ? object->find(key) : nullptr;
}

std::string_view category_of(const json::Value& item) {
  const auto kind = strict_text_action_kind(item);
  if (!kind) return "transform";
  switch (*kind) {
    case TextActionKind::Send:
      return "insert";
    case TextActionKind::ZExpression:
    case TextActionKind::TovraskAction:
      return "external";
    default:
      return "transform";
  }
}

std::string unicode_lower(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

json::Value choices(std::span<const ChoiceInfo> list) {
  json::Array out;
  for (const ChoiceInfo& choice : list) {
    json::Object entry;
    entry.push_back("id", json::Value(choice.id));
    entry.push_back("label", json::Value(choice.label));
    out.push_back(json::Value(std::move(entry)));
  }
  return json::Value(std::move(out));
}

}  // namespace

json::Value text_action_kind_choices() {
  json::Array out;
  for (const TextActionKindInfo& info : text_action_kinds()) {
    json::Object entry;
    entry.push_back("id", json::Value(info.name));
    entry.push_back("label", json::Value(info.label));
    entry.push_back("needInput", json::Value(info.needs_input));
    out.push_back(json::Value(std::move(entry)));
  }
  return json::Value(std::move(out));
}

json::Value internal_operation_choices() { return choices(internal_operations()); }
json::Value regex_option_choices() { return choices(regex_option_names()); }

std::string text_action_summary(const json::Value& data, std::string_view kind_name, std::string_view kind_label) {
  if (kind_name == "Pair") {
    return text_or_empty(data_key(data, "Prefix")) + "…" + text_or_empty(data_key(data, "Suffix"));
  }
  if (kind_name == "Send") {
    const json::Value* text = data_key(data, "Text");
    return text && text->is_string() ? *text->as_string() : std::string(kind_label);
  }
  if (kind_name == "SingleReplace") {
    const std::string pattern = text_or_empty(data_key(data, "Pattern"));
    return pattern.empty() ? std::string(kind_label) : pattern;
  }
  if (kind_name == "Internal") {
    const json::Value* type = data_key(data, "Type");
    if (type == nullptr || !type->is_string()) return std::string(internal_operations().front().label);
    const std::string& name = *type->as_string();
    for (const ChoiceInfo& operation : internal_operations()) {
      if (operation.id == name) return std::string(operation.label);
    }
    return name;
  }
  return std::string(kind_label);
}

bool text_action_needs_input(const TextAction& rule) {
  const TextActionKind kind = rule_kind(rule);
  if (kind == TextActionKind::Send) return false;
  if (kind != TextActionKind::ZExpression) return true;
  const json::Value* data = rule_key(rule, "Data", "data");
  const std::string expression = data ? rule_expression(*data) : std::string("$={text}");
  return expression.find("{text}") != std::string::npos || expression.find("{list}") != std::string::npos;
}

std::string text_action_menu_description(const TextAction& rule) {
  const std::string description = text_or_empty(rule_key(rule, "Description", "description"));
  if (!description.empty()) return description;
  const std::string tips = text_or_empty(rule_key(rule, "Tips", "tips"));
  if (!tips.empty()) return tips;
  const TextActionKindInfo& info = kind_info(rule_kind(rule));
  return text_action_summary(rule_data(rule), info.name, info.label);
}

std::string text_action_menu_title(const TextAction& rule) {
  const std::string title = text_or_empty(rule_key(rule, "Title", "title"));
  if (!title.empty()) return title;
  const std::string description = text_action_menu_description(rule);
  if (description.empty()) return "文本操作";
  std::string_view first(description);
  if (const std::size_t lf = first.find('\n'); lf != std::string_view::npos) {
    first = first.substr(0, lf);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  }
  return std::string(first);
}

json::Value text_action_list_item(const TextAction& rule, std::string_view id) {
  const TextActionKindInfo& info = kind_info(rule_kind(rule));
  const json::Value data = rule_data(rule);
  json::Object item;
  item.push_back("id", json::Value(id));
  item.push_back("title", json::Value(text_or_empty(rule_key(rule, "Title", "title"))));
  item.push_back("description", json::Value(text_or_empty(rule_key(rule, "Description", "description"))));
  item.push_back("type", json::Value(info.name));
  item.push_back("typeLabel", json::Value(info.label));
  const json::Value* simulate = rule_key(rule, "Simulate", "simulate");
  item.push_back("simulate", json::Value(simulate && simulate->as_bool() ? *simulate->as_bool() : false));
  const json::Value* delay = rule_key(rule, "SimulateDelay", "simulateDelay");
  item.push_back("simulateDelay", json::Value(delay ? delay->as_i64().value_or(0) : std::int64_t{0}));
  item.push_back("group", json::Value(text_or_empty(rule_key(rule, "Group", "group"))));
  item.push_back("summary", json::Value(text_action_summary(data, info.name, info.label)));
  item.push_back("needInput", json::Value(text_action_needs_input(rule)));
  const json::Value* common = rule_key(rule, "Common", "common");
  item.push_back("common", json::Value(common && common->as_bool() ? *common->as_bool() : false));
  item.push_back("ruleToken", json::Value(text_action_version_token(rule)));
  item.push_back("data", data);
  return json::Value(std::move(item));
}

json::Value build_text_action_list(const TextActionList& rules) {
  json::Array actions;
  actions.reserve(rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) actions.push_back(text_action_list_item(rules[i], std::to_string(i)));
  json::Object out;
  out.push_back("actions", json::Value(std::move(actions)));
  out.push_back("types", text_action_kind_choices());
  out.push_back("internalTypes", internal_operation_choices());
  out.push_back("regexOptions", regex_option_choices());
  return json::Value(std::move(out));
}

std::optional<json::Value> next_matching_text_action(const std::vector<json::Value>& items, std::size_t& cursor,
                                                     const TextActionFilter& filter) {
  while (cursor < items.size()) {
    const json::Value& item = items[cursor++];
    if (filter.category != "all" && category_of(item) != filter.category) continue;
    if (filter.common_only) {
      const json::Value* common = rule_key(item, "Common", "common");
      if (common == nullptr || common->as_bool() == nullptr || !*common->as_bool()) continue;
    }
    if (filter.group && text_or_empty(rule_key(item, "group", "group")) != *filter.group) continue;
    if (!filter.words.empty()) {
      std::string joined;
      for (std::string_view key : {"title", "group", "description", "summary", "typeLabel"}) {
        const json::Value* value = rule_key(item, key, key);
        if (value == nullptr || !value->is_string()) continue;
        if (!joined.empty()) joined += ' ';
        joined += *value->as_string();
      }
      const std::string lowered = unicode_lower(joined);
      bool all = true;
      for (const std::string& word : filter.words) {
        if (lowered.find(word) == std::string::npos) {
          all = false;
          break;
        }
      }
      if (!all) continue;
    }
    return item;
  }
  return std::nullopt;
}

std::vector<std::string> search_words(std::string_view query) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  std::string current;
  while (pos < query.size()) {
    const std::size_t start = pos;
    const auto c = text::decode_utf8_at(query, pos);
    if (!c) pos = start + 1;
    if (c && text::is_white_space(*c)) {
      if (!current.empty()) words.push_back(unicode_lower(current));
      current.clear();
    } else {
      current.append(query.substr(start, pos - start));
    }
  }
  if (!current.empty()) words.push_back(unicode_lower(current));
  return words;
}

std::vector<json::Value> search_text_actions(const std::vector<json::Value>& items, std::string_view category,
                                             const std::optional<std::string>& group, bool common_only,
                                             std::string_view query) {
  TextActionFilter filter;
  filter.category = std::string(category);
  filter.common_only = common_only;
  filter.group = group;
  filter.words = search_words(query);
  std::vector<json::Value> out;
  std::size_t cursor = 0;
  while (auto item = next_matching_text_action(items, cursor, filter)) out.push_back(std::move(*item));
  return out;
}

}  // namespace vantrell::text_actions
