#include "core/records/tovrask_action_data.h"

#include "core/base/text.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

constexpr std::string_view kMalformed = "Tovrask 动作数据格式无效。";
constexpr std::string_view kNotObject = "Tovrask 动作数据必须是对象。";
constexpr std::string_view kMissingId = "未设置 Tovrask 动作 ID。";
constexpr std::string_view kInvalidId = "Tovrask 动作 ID 包含无效字符。";

// The first member whose key equals `key` ignoring ASCII case; later members
// spelled differently do not count.
const json::Value* first_member(const json::Object& object, std::string_view key) {
  for (const auto& member : object) {
    if (text::equals_ascii_ci(member.key, key)) return &member.value;
  }
  return nullptr;
}

std::optional<std::string> text_member(const json::Object& object, std::string_view key) {
  const json::Value* value = first_member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return *value->as_string();
}

// `inner` of the object held by the first `outer` member.
std::optional<std::string> nested_text_member(const json::Object& object, std::string_view outer,
                                              std::string_view inner) {
  const json::Value* value = first_member(object, outer);
  if (!value || !value->is_object()) return std::nullopt;
  return text_member(*value->as_object(), inner);
}

std::optional<std::string> text_or_nested(const json::Object& object, std::string_view key, std::string_view outer,
                                          std::string_view inner) {
  if (auto direct = text_member(object, key)) return direct;
  return nested_text_member(object, outer, inner);
}

TovraskActionData read_action_object(const json::Object& action) {
  TovraskActionData data;
  if (auto id = text_member(action, "Id")) data.id = std::string(text::trim(*id));
  data.title = text_member(action, "Title");
  if (!data.title) data.title = text_or_nested(action, "Name", "Presentation", "Title");
  data.description = text_or_nested(action, "Description", "Presentation", "Description");
  data.icon = text_or_nested(action, "Icon", "Presentation", "Icon");
  data.template_id = text_or_nested(action, "TemplateId", "SourceActionInfo", "Id");
  data.shared_action_id = text_or_nested(action, "SharedActionId", "SharedActionInfo", "SharedActionId");
  return data;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

Result<TovraskActionData> parse_tovrask_action_data(std::string_view data) {
  const std::string_view trimmed = text::trim(data);
  if (trimmed.empty() || (trimmed.front() != '{' && trimmed.front() != '[' && trimmed.front() != '"')) {
    TovraskActionData bare;
    bare.id = std::string(trimmed);
    return bare;
  }
  auto parsed = json::json_from_slice(trimmed);
  if (!parsed) return fail(Error::other(std::string(kMalformed)));
  const json::Object* object = parsed->as_object();
  if (!object) return fail(Error::other(std::string(kNotObject)));

  const json::Object* action = object;
  if (!first_member(*object, "Id")) {
    const json::Value* wrapped = first_member(*object, "Action");
    if (!wrapped) wrapped = first_member(*object, "ActionItem");
    if (wrapped) {
      action = wrapped->as_object();
      if (!action) return fail(Error::other(std::string(kNotObject)));
    }
  }
  return read_action_object(*action);
}

Result<std::string> check_action_id(std::string_view id) {
  if (id.empty()) return fail(Error::other(std::string(kMissingId)));
  std::size_t pos = 0;
  while (pos < id.size()) {
    const auto c = text::decode_utf8_at(id, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (is_control(*c)) return fail(Error::other(std::string(kInvalidId)));
  }
  return std::string(id);
}

Result<std::string> action_id_of(std::string_view data) {
  auto parsed = parse_tovrask_action_data(data);
  if (!parsed) return fail(std::move(parsed.error()));
  if (auto checked = check_action_id(parsed->id); !checked) return fail(std::move(checked.error()));
  return std::move(parsed->id);
}

}  // namespace vantrell
