#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/json_value.h"

// Member access by the first member of a key. A configuration document read
// from disk may repeat a key; the lookups that refuse repeated keys name the
// first one, so reads and in-place writes go to that one too.
namespace vantrell::config_detail {

inline const json::Value* first_value(const json::Object& object, std::string_view key) {
  auto it = std::find_if(object.begin(), object.end(), [&](const json::Member& m) { return m.key == key; });
  return it == object.end() ? nullptr : &it->value;
}

// Replaces the first member of `key` in its place, or appends one.
inline void put_value(json::Object& object, std::string_view key, json::Value value) {
  auto it = std::find_if(object.begin(), object.end(), [&](const json::Member& m) { return m.key == key; });
  if (it != object.end()) {
    it->value = std::move(value);
  } else {
    object.push_back(std::string(key), std::move(value));
  }
}

}  // namespace vantrell::config_detail
