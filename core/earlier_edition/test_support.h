#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/earlier_edition/document_time.h"
#include "core/json/json_reader.h"
#include "core/json/json_value.h"
#include "core/json/json_writer.h"

// Shared by the tests of this folder: JSON from text, instants from RFC 3339
// text, and fixed time zones from the tz database.
namespace vantrell::testing {

inline json::Value json_of(std::string_view text) {
  auto value = json::json_from_slice(text);
  EXPECT_TRUE(value.has_value()) << text << ": " << (value ? "" : value.error().message);
  return value ? *value : json::Value();
}

inline std::string compact(const json::Value& value) { return json::json_to_vec(value); }
inline std::string compact(const json::Object& object) { return json::json_to_vec(json::Value(object)); }

inline UtcDateTime instant(std::string_view rfc3339) {
  auto parsed = parse_rfc3339(rfc3339);
  EXPECT_TRUE(parsed.has_value()) << rfc3339;
  return parsed.value_or(UtcDateTime{});
}

inline DocumentTimeZone zone(std::string_view name) {
  auto found = DocumentTimeZone::named(name);
  EXPECT_TRUE(found.has_value()) << name;
  return found.value_or(DocumentTimeZone{});
}

}  // namespace vantrell::testing
