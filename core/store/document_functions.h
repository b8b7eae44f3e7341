#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/sqlite/sqlite_connection.h"

// The SQL functions through which the projection's triggers and queries
// translate between cache rows and the earlier edition's documents. They
// exist only on a connection in document mode and live as long as it.
namespace vantrell {

// Registers, in this order: vantrell_cache_loading() (1 while `loading` is
// set), vantrell_document(TABLE, RECORD, OLD), vantrell_usage_document(ID,
// LASTUSE, COUNT, OLD), vantrell_read_document(TABLE, ID, DATA),
// vantrell_timestamp_ms(TEXT) and vantrell_document_revision(DATA, TOKEN).
Status register_document_functions(SqlConnection& connection, std::shared_ptr<std::atomic<bool>> loading,
                                   std::string image_folder);

// vantrell_document: the new document text of a cache row. `record` is the
// row as a JSON object (the history record's JSON, or the favourite's columns
// under their column names), `old` the document's current text. A relative
// image path of the old document stays relative in the new one while the
// record carries it joined to `image_folder`.
Result<std::string> build_store_document(std::string_view table, std::string_view record,
                                         std::optional<std::string_view> old, std::string_view image_folder);

// vantrell_usage_document: the new usage document of a usage row.
Result<std::string> build_usage_document(std::string_view id, std::optional<std::int64_t> last_use_ms,
                                         std::int32_t count, std::optional<std::string_view> old);

inline constexpr std::string_view kInvalidUsageMessage = "使用统计 ID、次数或时间无效。";
inline constexpr std::string_view kUsageNotObjectMessage = "原 UsageInfo Data 必须是对象。";
inline constexpr std::string_view kUsageOtherIdMessage = "不能改写不同 ID 的使用统计。";

}  // namespace vantrell
