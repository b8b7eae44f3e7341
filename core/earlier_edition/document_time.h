#pragma once

#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_value.h"

namespace date {
class time_zone;
}

// Date-time texts of the earlier edition's documents. That edition wrote
// either RFC 3339 with a zone, or a bare wall-clock time meant in the
// machine's local zone ("2024-03-10 12:00:00", "2024-03-10T12:00:00.1234567").
// Reading accepts both; writing always produces RFC 3339 in UTC with the
// offset spelled "+00:00" and the shortest exact fraction (none, 3, 6 or 9
// digits).
namespace vantrell {

// The zone in which bare wall-clock times are read. The default is the
// machine's current zone, looked up at the moment a wall-clock time is read;
// a named zone from the tz database serves tests and tools.
class DocumentTimeZone {
 public:
  DocumentTimeZone() = default;

  // An IANA zone name ("America/New_York").
  static Result<DocumentTimeZone> named(std::string_view iana_name);

  // The zone's rules; nothing when the machine has no usable zone, in which
  // case wall-clock times count as UTC.
  const date::time_zone* rules() const;

 private:
  explicit DocumentTimeZone(const date::time_zone* zone) : zone_(zone) {}
  const date::time_zone* zone_ = nullptr;  // nullptr: the machine's zone
};

// A document's date-time value: a JSON text in one of the accepted forms.
// Messages: "C# 日期必须是 ISO 字符串。" (not a text), "C# 日期无效：<text>。"
// (no form matches), "C# 本地日期有夏令时歧义：<text>。" (a wall-clock time
// the end of daylight saving time repeats), "C# 本地日期无法转换：<text>。" (one
// its start skips). The text is used untrimmed.
Result<UtcDateTime> parse_document_time(const json::Value& value, const DocumentTimeZone& zone = {});
Result<UtcDateTime> parse_document_time_text(std::string_view text, const DocumentTimeZone& zone = {});

// "2024-05-23T05:25:27.123+00:00".
std::string format_document_time(UtcDateTime instant);

// Whether an instant has a written form: years 0000 to 9999 in UTC.
bool document_time_in_range(UtcDateTime instant);

}  // namespace vantrell
