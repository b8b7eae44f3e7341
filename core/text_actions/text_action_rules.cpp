#include "core/text_actions/text_action_rules.h"

#include <array>
#include <charconv>

#include "core/base/text.h"
#include "core/json/json_object_rules.h"

namespace vantrell::text_actions {

namespace {

constexpr std::array<TextActionKindInfo, 6> kKinds = {{
    {TextActionKind::Internal, "Internal", "内置操作", true},
    {TextActionKind::SingleReplace, "SingleReplace", "单次替换", true},
    {TextActionKind::ZExpression, "ZExpression", "表达式", true},
    {TextActionKind::TovraskAction, "TovraskAction", "自定义动作", true},
    {TextActionKind::Pair, "Pair", "对符（前后缀）", true},
    {TextActionKind::Send, "Send", "发送文本", false},
}};

constexpr std::array<ChoiceInfo, 5> kInternalOperations = {{
    {"RemoveEmptyLine", "去除空行"},
    {"RemoveWhiteSpaceLine", "去除空白行"},
    {"StandardText", "规范粘贴"},
    {"FormatJson", "格式化Json"},
    {"ZipJson", "压缩Json"},
}};

constexpr std::array<ChoiceInfo, 4> kRegexOptions = {{
    {"IgnoreCase", "忽略大小写"},
    {"Multiline", "多行模式"},
    {"Singleline", "单行模式"},
    {"RightToLeft", "从右向左"},
}};

std::optional<TextActionKind> kind_of_value(const json::Value* type) {
  if (type == nullptr) return std::nullopt;
  if (const std::string* name = type->as_string()) {
    for (const TextActionKindInfo& info : kKinds) {
      if (text::equals_ascii_ci(*name, info.name)) return info.kind;
    }
    return std::nullopt;
  }
  if (const auto code = type->as_i64()) {
    for (const TextActionKindInfo& info : kKinds) {
      if (*code == static_cast<std::int64_t>(info.kind)) return info.kind;
    }
  }
  return std::nullopt;
}

// The eight keys the reader respells when the file has them in one other
// letter case only.
constexpr std::array<std::string_view, 8> kRespelledKeys = {"Type",          "Title", "Description", "Simulate",
                                                            "SimulateDelay", "Group", "Data",        "Id"};

void respell_keys(json::Object& rule) {
  for (std::string_view key : kRespelledKeys) {
    if (rule.find(key) != nullptr) continue;
    json::Member* only = nullptr;
    int found = 0;
    for (json::Member& member : rule.members()) {
      if (text::equals_ascii_ci(member.key, key)) {
        only = &member;
        ++found;
      }
    }
    // Several spellings side by side stay as they are: readers look at the
    // PascalCase one, then the camelCase one.
    if (found == 1) only->key = std::string(key);
  }
}

}  // namespace

std::span<const TextActionKindInfo> text_action_kinds() { return kKinds; }

const TextActionKindInfo& kind_info(TextActionKind kind) {
  for (const TextActionKindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds[1];
}

std::span<const ChoiceInfo> internal_operations() { return kInternalOperations; }
std::span<const ChoiceInfo> regex_option_names() { return kRegexOptions; }

TextActionKind resolve_text_action_kind(const json::Value* type) {
  return kind_of_value(type).value_or(TextActionKind::SingleReplace);
}

std::optional<TextActionKind> strict_text_action_kind(const TextAction& rule) {
  return kind_of_value(rule_key(rule, "Type", "type"));
}

TextActionKind rule_kind(const TextAction& rule) { return resolve_text_action_kind(rule_key(rule, "Type", "type")); }

json::Value default_text_action_data(TextActionKind kind) {
  json::Object data;
  data.push_back("ObjType", json::Value(static_cast<int>(kind)));
  switch (kind) {
    case TextActionKind::Internal:
      data.push_back("Type", json::Value("RemoveEmptyLine"));
      break;
    case TextActionKind::SingleReplace:
      data.push_back("Pattern", json::Value(""));
      data.push_back("ReplaceMent", json::Value(""));
      data.push_back("EscapePattern", json::Value(false));
      data.push_back("EscapeReplaceMent", json::Value(true));
      data.push_back("UseRegex", json::Value(false));
      data.push_back("Options", json::Value(0));
      break;
    case TextActionKind::ZExpression:
      data.push_back("Expresstion", json::Value("$={text}"));
      break;
    case TextActionKind::TovraskAction:
      data.push_back("Id", json::Value(""));
      data.push_back("WaitResult", json::Value(false));
      break;
    case TextActionKind::Pair:
      data.push_back("Prefix", json::Value(""));
      data.push_back("Suffix", json::Value(""));
      data.push_back("MultiLines", json::Value(false));
      data.push_back("Trim", json::Value(false));
      break;
    case TextActionKind::Send:
      data.push_back("Text", json::Value(""));
      break;
  }
  return json::Value(std::move(data));
}

const json::Value* rule_key(const TextAction& rule, std::string_view pascal, std::string_view camel) {
  const json::Object* object = rule.as_object();
  if (object == nullptr) return nullptr;
  if (const json::Value* value = object->find(pascal)) return value;
  return object->find(camel);
}

json::Value rule_data(const TextAction& rule) {
  if (const json::Value* data = rule_key(rule, "Data", "data")) return *data;
  return default_text_action_data(rule_kind(rule));
}

std::optional<std::uint64_t> parse_position_text(std::string_view position) {
  std::string_view digits = text::trim(position);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

const TextAction* find_text_action(const TextActionList& rules, std::string_view position) {
  const auto index = parse_position_text(position);
  if (!index || *index >= rules.size()) return nullptr;
  return &rules[static_cast<std::size_t>(*index)];
}

TextActionFileLoad load_text_actions(platform::FileSystem& fs, std::string_view path) {
  TextActionFileLoad out;
  auto loaded = read_config_file(fs, path);
  if (!loaded) {
    out.error = loaded.error().message;
    return out;
  }
  if (!*loaded) return out;
  json::Value root = std::move(**loaded);
  const json::Object* object = root.as_object();
  const json::Value* actions = nullptr;
  if (object != nullptr) {
    for (const json::Member& member : object->members()) {
      if (text::equals_ascii_ci(member.key, "Actions")) actions = &member.value;
    }
  }
  if (actions == nullptr || !actions->is_array()) {
    out.error = "TextActionData.Actions 必须是数组。";
    return out;
  }
  for (const json::Value& element : *actions->as_array()) {
    if (!element.is_object()) {
      out.error = "TextActionData 包含非对象操作。";
      out.rules.clear();
      return out;
    }
    json::Value rule = element;
    json::merge_repeated_keys(rule);
    respell_keys(*rule.as_object());
    out.rules.push_back(std::move(rule));
  }
  return out;
}

Status save_text_actions(const ConfigIo& io, std::string_view path, const TextActionList& rules) {
  json::Value actions(json::Array(rules.begin(), rules.end()));
  // Other keys of the stored root stay where they are; the rules go under
  // "Actions" in place of the stored list.
  // A stored file that went bad since it was read is not replaced: the
  // user's hand edits in it would be lost.
  auto stored = read_config_file(io.fs, path);
  if (!stored) return fail(stored.error());
  if (*stored && !(*stored)->is_object()) return fail(Error::other("TextActionData.Actions 必须是数组。"));
  json::Object root;
  if (*stored) {
    for (json::Member& member : (*stored)->as_object()->members()) {
      if (!text::equals_ascii_ci(member.key, "Actions")) {
        root.push_back(std::move(member.key), std::move(member.value));
      } else if (!root.contains("Actions")) {
        root.push_back("Actions", actions);
      }
    }
  }
  if (!root.contains("Actions")) root.push_back("Actions", std::move(actions));
  // Written as held: every rule keeps its unknown keys already, and a merge
  // into the stored file would bring back the keys an update dropped.
  ConfigFileEntry entry{std::string(path), json::Value(std::move(root)), true};
  return update_config_files(io, std::span<const ConfigFileEntry>(&entry, 1));
}

}  // namespace vantrell::text_actions
