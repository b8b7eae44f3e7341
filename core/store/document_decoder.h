#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/sqlite/sqlite_connection.h"

// Turning rows of the earlier edition's document tables into rows of the
// projection's cache tables. The decoder is pure: it reads only the row
// values it is given, so a rebuild runs it on several threads at once while
// the connection stays with the store's thread. A row that cannot be decoded
// gets a reason code instead of values and is isolated by the rebuild.
namespace vantrell {

// An owned SQL value with its storage class.
struct SqlBlob {
  std::string bytes;
  friend bool operator==(const SqlBlob&, const SqlBlob&) = default;
};
using SqlValue = std::variant<SqlNull, std::int64_t, double, std::string, SqlBlob>;

inline bool operator==(SqlNull, SqlNull) { return true; }

// The value as a statement parameter (borrowing its text); a blob is bound
// as its bytes' text, which the projection never needs.
SqlParam sql_param_of(const SqlValue& value);
// Column `index` of the statement's current row.
SqlValue sql_value_of(const SqlStatement& statement, int index);

// One row of a document table: its `Id`, `Data` and row-token cells.
struct DocumentRow {
  SqlValue id;
  SqlValue data;
  SqlValue token;
};

// Reason codes of isolated documents.
inline constexpr std::string_view kInvalidIdCell = "INVALID_ID_CELL";
inline constexpr std::string_view kInvalidDocumentCell = "INVALID_DOCUMENT_CELL";
inline constexpr std::string_view kInvalidRevisionCell = "INVALID_REVISION_CELL";
inline constexpr std::string_view kInvalidJson = "INVALID_JSON";
inline constexpr std::string_view kInvalidUsageDocument = "INVALID_USAGE_DOCUMENT";
inline constexpr std::string_view kInvalidFavoriteDocument = "INVALID_FAVORITE_DOCUMENT";
inline constexpr std::string_view kInvalidHistoryDocument = "INVALID_HISTORY_DOCUMENT";
// The decoder itself failed on the row (it threw): the document may be fine,
// but it was not read, so it must not be written over either.
inline constexpr std::string_view kDecoderFailed = "DOCUMENT_DECODER_FAILED";

struct DecodedRow {
  // Empty when the row was decoded.
  std::string_view reason;
  // History rows: the 15 values of the history cache's column list (plain
  // members, times, id, extra_json) followed by the document revision.
  std::vector<SqlValue> values;
  // Favourite and usage rows: the decoded document as compact JSON text.
  std::string decoded;

  bool ok() const { return reason.empty(); }
};

// One outcome per row, in row order. `table` is the cache's base name:
// "clip_item", "favor_item", anything else for usage documents. Relative
// image paths are resolved against `image_folder`. Never throws.
std::vector<DecodedRow> decode_document_rows(std::string_view table, std::string_view image_folder,
                                             std::span<const DocumentRow> rows);

// The decoded form of a document, as `vantrell_read_document` answers it:
// the history record or favourite as its JSON value (image path resolved), or
// the usage form {"lastUseTime", "usageCount"}. A converter's refusal is its
// message.
Result<std::string> read_document_form(std::string_view table, std::string_view id, std::string_view data,
                                       std::string_view image_folder);

}  // namespace vantrell
