#include "core/store/clip_row.h"

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/json/json_codec.h"

namespace vantrell {

ClipRowTexts encode_clip_row(const ClipRecord& record) {
  return {json::to_text(record.file_paths), clip_record_to_json(record)};
}

std::array<SqlParam, 15> clip_row_params(const ClipRecord& record, const ClipRowTexts& texts) {
  return {
      std::string_view(record.id),
      clip_kind_name(record.kind),
      sql_text_or_null(record.title),
      sql_text_or_null(record.body_text),
      sql_text_or_null(record.html_data),
      std::string_view(texts.file_paths),
      sql_text_or_null(record.image_path),
      std::int64_t{record.is_top ? 1 : 0},
      record.create_time.unix_ms(),
      record.update_time.unix_ms(),
      std::string_view(record.source_process_name),
      std::string_view(record.content_hash),
      record.last_access ? SqlParam(record.last_access->unix_ms()) : SqlParam(SqlNull{}),
      std::int64_t{record.usage_count},
      std::string_view(texts.document),
  };
}

Result<std::optional<ClipRecord>> read_listed_record(HistoryStore& store, const SqlStatement& statement, int column,
                                                     int id_column) {
  Result<ClipRecord> record = [&]() -> Result<ClipRecord> {
    VANTRELL_ASSIGN_OR_RETURN(auto document, statement.text(column));
    return clip_record_from_json(document);
  }();
  if (record) return std::optional<ClipRecord>(std::move(*record));

  const std::string id = text::sanitize_utf8(statement.raw_text(id_column).value_or(""));
  if (store.unreadable_rows_logged.insert(id).second) {
    log::target("vantrell_core::store")
        .warn("History row left out: its stored document cannot be read; record_id={} error={}", id,
              record.error().to_string());
  }
  return std::optional<ClipRecord>();
}

Result<std::vector<std::string>> json_read_string_list_from(std::string_view text) {
  return json::from_text<std::vector<std::string>>(text);
}

}  // namespace vantrell
