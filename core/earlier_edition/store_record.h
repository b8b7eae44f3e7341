#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/earlier_edition/document_time.h"
#include "core/json/json_value.h"

// The record side of the document write-back. The store hands over either
// the core's record JSON (camelCase keys) or a row of its cache tables
// (snake_case columns, the full record JSON as text in `extra_json`, times
// as Unix milliseconds, flags as 0 or 1, lists as JSON text), or a mix. This
// file folds that into one working record and reads typed fields from it.
namespace vantrell {

// The working record: the `extraJson`/`extra_json` carrier's object with
// every other member of the record laid over it; a snake_case column first
// removes the camelCase key of its field. Messages: "extra_json 必须是 JSON
// 对象。" (a boolean, number or array), "extra_json 无效：<parse error>" (a
// text that is not JSON), "extra_json 必须是对象。" (JSON that is not an
// object).
Result<json::Object> build_working_record(const json::Object& record);

// Names of one field, tried in order (each by exact spelling, then ignoring
// ASCII letter case). The first name is the one messages show.
using FieldNames = std::initializer_list<std::string_view>;

// The value of the first name found, or nothing.
const json::Value* find_record_field(const json::Object& record, FieldNames names);

// A text or null; nothing when absent. "<name> 必须是字符串。"
Result<std::optional<json::Value>> record_text(const json::Object& record, FieldNames names);
// The text, or the empty text when absent or null.
Result<std::string> record_text_or_empty(const json::Object& record, FieldNames names);
// true/false or a number written 0 or 1; nothing when absent.
// "<name> 必须是布尔值或 0/1。"
Result<std::optional<bool>> record_flag(const json::Object& record, FieldNames names);
// "<name> 必须是 Int32。"
Result<std::optional<std::int32_t>> record_int32(const json::Object& record, FieldNames names);
// An array of texts, or a text holding one as JSON; absent is empty.
// "<name> 数组无效：<parse error>", "<name> 必须是字符串数组。",
// "<name> 包含非字符串值。"
Result<std::vector<std::string>> record_text_list(const json::Object& record, FieldNames names);

// A record time and how it is compared with a stored one.
struct RecordTime {
  UtcDateTime instant;
  bool from_millis = false;  // compared at millisecond precision
};

// Unix milliseconds (a number written as an integer), else a date-time text
// read like a document's. "日期超出支持范围。" for milliseconds without a
// written form.
Result<std::optional<RecordTime>> record_time(const json::Object& record, FieldNames names,
                                              const DocumentTimeZone& zone);

}  // namespace vantrell
