#include "core/store/record_comparison.h"

#include <algorithm>

namespace vantrell {

namespace {

bool same_value(const json::Value& a, const json::Value& b);

bool same_object(const json::Object& a, const json::Object& b) {
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&](const json::Member& member) {
    const json::Value* other = b.find(member.key);
    return other != nullptr && same_value(member.value, *other);
  });
}

bool same_value(const json::Value& a, const json::Value& b) {
  if (a.kind() != b.kind()) return false;
  if (const json::Object* object = a.as_object()) return same_object(*object, *b.as_object());
  if (const json::Array* array = a.as_array()) {
    const json::Array& other = *b.as_array();
    return array->size() == other.size() && std::equal(array->begin(), array->end(), other.begin(), same_value);
  }
  return a == b;
}

}  // namespace

Result<bool> clip_record_unchanged(const ClipRecord& stored, const ClipRecord& seen) {
  if (stored.storage_revision != seen.storage_revision) return false;
  return same_value(clip_record_to_value(stored), clip_record_to_value(seen));
}

}  // namespace vantrell
