#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date_time.h"
#include "core/json/json_value.h"

// Field writers for records built by hand as generic objects: each appends
// one key with its value at the end of the object, so the order of the calls
// is the key order of the written text. None of them can fail.
namespace vantrell::json {

void write_text_field(Object& object, std::string_view key, std::string_view value);
// Absent is written as null; the key is always added.
void write_optional_text_field(Object& object, std::string_view key, const std::optional<std::string>& value);
void write_bool_field(Object& object, std::string_view key, bool value);
void write_i32_field(Object& object, std::string_view key, std::int32_t value);
void write_u64_field(Object& object, std::string_view key, std::uint64_t value);
// Shortest round-trip form, ".0" for whole values, null when not finite.
void write_f64_field(Object& object, std::string_view key, double value);
void write_text_list_field(Object& object, std::string_view key, const std::vector<std::string>& values);
// RFC 3339 in UTC ending in "Z", with 3, 6 or 9 fraction digits only when
// the sub-second part is not zero.
void write_utc_datetime_field(Object& object, std::string_view key, UtcDateTime value);
// An array of copies of the values.
void write_json_list_field(Object& object, std::string_view key, const std::vector<Value>& values);

}  // namespace vantrell::json
