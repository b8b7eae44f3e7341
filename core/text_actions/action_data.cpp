#include "core/text_actions/action_data.h"

namespace vantrell::text_actions {

const json::Value* data_member(const json::Value& data, std::string_view key) {
  const json::Object* object = data.as_object();
  return object == nullptr ? nullptr : object->find(key);
}

std::optional<std::string_view> data_text(const json::Value& data, std::string_view key) {
  const json::Value* value = data_member(data, key);
  const std::string* text = value == nullptr ? nullptr : value->as_string();
  if (text == nullptr) return std::nullopt;
  return std::string_view(*text);
}

std::optional<bool> data_bool(const json::Value& data, std::string_view key) {
  const json::Value* value = data_member(data, key);
  const bool* flag = value == nullptr ? nullptr : value->as_bool();
  if (flag == nullptr) return std::nullopt;
  return *flag;
}

}  // namespace vantrell::text_actions
