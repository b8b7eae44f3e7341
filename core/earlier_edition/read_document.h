#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/earlier_edition/document_time.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"

// Reading the earlier edition's stored documents (the `Data` of the
// `clip_item`, `favor_item` and `UsageInfo` rows) into the core's records.
// Every function is pure: it touches nothing but its inputs, reads the
// machine's (or the given) time-zone rules for bare wall-clock times, and
// refuses a document with one text that names the first problem found.
namespace vantrell {

// A history row: its `Id` column and its parsed `Data`. Last access, usage
// count and storage revision stay as in a new record; the store fills them.
Result<ClipRecord> read_clip_document(std::string_view row_id, const json::Value& data,
                                      const DocumentTimeZone& zone = {});

// A favourites row. Items that are not folders but carry a list of child ids
// (older documents have them) read as if the list were empty.
Result<FavorRecord> read_favor_document(std::string_view row_id, const json::Value& data,
                                        const DocumentTimeZone& zone = {});
// The same without that tolerance.
Result<FavorRecord> read_favor_document_strict(std::string_view row_id, const json::Value& data,
                                               const DocumentTimeZone& zone = {});

struct UsageDocument {
  std::int32_t usage_count = 0;
  std::optional<UtcDateTime> last_use;  // none: never used

  friend bool operator==(const UsageDocument&, const UsageDocument&) = default;
};

// A usage row.
Result<UsageDocument> read_usage_document(std::string_view row_id, const json::Value& data,
                                          const DocumentTimeZone& zone = {});

// The image path an item names, as written: `ImagePath` when the key exists
// (even null), else `RSource` (its `RPath` inside the image folder, else
// `APath`), else `ImageSource`.
Result<std::optional<std::string>> document_image_location(const json::Object& item);

// The document's `Children` is a non-empty array made only of texts.
bool has_text_children(const json::Object& data);

}  // namespace vantrell
