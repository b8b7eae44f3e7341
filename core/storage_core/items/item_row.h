#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

// The newer storage layout keeps every history item and every favourite
// (folders included) as one row of the table `items`: the columns hold what
// all items share, a JSON payload what depends on the kind. Every write gives
// the row a new revision, so that a writer can tell whether the row it read
// is still the row in the database.
//
// The layer's own refusals are core-storage errors (a message beginning
// "NOT_FOUND:" names a missing row); failures of the database or of a
// decoder keep their own kind.
namespace vantrell {

// A refusal of the layer with exactly this text.
inline std::unexpected<Error> item_failure(std::string_view text) {
  return fail(Error::core_storage(std::string(text)));
}

inline constexpr std::string_view kHistoryScope = "history";
inline constexpr std::string_view kFavoriteScope = "favorite";

// The columns of `items` in the order of every column list.
inline constexpr std::string_view kItemColumns =
    "seq,scope,id,kind,title,icon_override,description,payload_version,payload_json,source_extensions_json,"
    "dedupe_key,source_process,created_at,updated_at,sub_index,is_pinned,revision,owner_parent_id,children_json,"
    "source_history_id";

inline constexpr std::int64_t kPayloadVersion = 1;
inline constexpr std::string_view kCoreRevisionPrefix = "core2:";

// One row of `items`, field by column.
struct ItemRow {
  std::int64_t seq = 0;
  std::string scope;
  std::string id;
  std::string kind;
  std::optional<std::string> title;
  std::optional<std::string> icon_override;
  std::string description;
  std::int64_t payload_version = kPayloadVersion;
  std::string payload_json;
  std::string source_extensions_json;
  std::string dedupe_key;
  std::string source_process;
  std::string created_at;
  std::string updated_at;
  std::int32_t sub_index = 0;
  bool is_pinned = false;
  std::string revision;
  std::optional<std::string> owner_parent_id;
  // The ids of children_json in order; absent for NULL.
  std::optional<std::vector<std::string>> children;
  std::optional<std::string> source_history_id;

  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

// 16 bytes as a version-4 UUID in its 36-character hyphenated lower-case
// form (the version and variant bits are set here).
std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes);

// "core2:" followed by a fresh UUID. A random source that fails ends the
// process, as for record ids.
std::string new_core_revision();

// The children as a compact JSON array of texts.
std::string children_json_text(const std::vector<std::string>& children);

}  // namespace vantrell
