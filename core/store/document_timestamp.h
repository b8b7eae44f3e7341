#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/error.h"

// The times of decoded documents, as the projection's SQL reads them.
namespace vantrell {

// An RFC 3339 date-time ("2024-01-01T08:00:00.5+01:00"; "T", "t" or one blank
// between date and time; "Z", "z" or a signed hours:minutes offset) as whole
// Unix milliseconds, the fraction truncated; a leap second counts as the
// following second. Anything else, a date without a time included, is
// refused with a message naming the text.
Result<std::int64_t> parse_timestamp_ms(std::string_view text);

}  // namespace vantrell
