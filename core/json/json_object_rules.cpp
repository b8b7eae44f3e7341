#include "core/json/json_object_rules.h"

#include <utility>

namespace vantrell::json {

void merge_repeated_keys(Value& value) {
  if (Array* array = value.as_array()) {
    for (Value& element : *array) merge_repeated_keys(element);
    return;
  }
  Object* object = value.as_object();
  if (object == nullptr) return;
  Object merged;
  merged.reserve(object->size());
  for (Member& member : object->members()) merged.insert_or_assign(std::move(member.key), std::move(member.value));
  for (Member& member : merged.members()) merge_repeated_keys(member.value);
  *object = std::move(merged);
}

bool remove_member_moving_last(Object& object, std::string_view key) {
  auto& members = object.members();
  for (std::size_t i = members.size(); i-- > 0;) {
    if (members[i].key != key) continue;
    if (i + 1 != members.size()) members[i] = std::move(members.back());
    members.pop_back();
    return true;
  }
  return false;
}

}  // namespace vantrell::json
