#include "core/store/document_decoder.h"


#include <cmath>
#include <optional>

#include "core/earlier_edition/document_time.h"
#include "core/earlier_edition/read_document.h"
#include "core/json/json_reader.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/store/document_json.h"
#include "core/store/document_timestamp.h"
#include "core/store/projection_columns.h"

namespace vantrell {

namespace {

DecodedRow refused(std::string_view reason) { return DecodedRow{reason, {}, {}}; }

// A member of the decoded record as the cache column holds it.
SqlValue sql_value_from_json(const json::Value* member) {
  if (member == nullptr || member->is_null()) return SqlNull{};
  if (const bool* flag = member->as_bool()) return std::int64_t{*flag ? 1 : 0};
  if (member->is_number()) {
    if (auto integer = member->as_i64()) return *integer;
    if (auto real = member->as_f64()) return *real;
    return 0.0;  // no finite double
  }
  if (const std::string* text = member->as_string()) return *text;
  return document_json_text(*member);
}

json::Value usage_form(const UsageDocument& usage) {
  json::Object form;
  form.push_back("lastUseTime", usage.last_use ? json::Value(format_document_time(*usage.last_use)) : json::Value());
  form.push_back("usageCount", json::Value(usage.usage_count));
  return json::Value(std::move(form));
}

DecodedRow decode_clip_row(std::string_view id, std::string_view data, std::optional<std::string_view> token,
                           std::string_view image_folder) {
  auto parsed = json::json_from_slice(data);
  if (!parsed) return refused(kInvalidHistoryDocument);
  auto record = read_clip_document(id, *parsed);
  if (!record) return refused(kInvalidHistoryDocument);
  record->image_path = resolve_image_path(record->image_path, image_folder);
  json::Value value = clip_record_to_value(*record);
  json::Object* object = value.as_object();
  if (object == nullptr) return refused(kInvalidHistoryDocument);

  DecodedRow row;
  row.values.reserve(kClipPlainKeys.size() + kClipTimeKeys.size() + 3);
  for (const ColumnKey& pair : kClipPlainKeys) row.values.push_back(sql_value_from_json(object->find(pair.key)));
  for (const ColumnKey& pair : kClipTimeKeys) {
    const json::Value* member = object->find(pair.key);
    if (member == nullptr || member->is_null()) {
      row.values.emplace_back(SqlNull{});
      continue;
    }
    const std::string* text = member->as_string();
    if (text == nullptr) return refused(kInvalidHistoryDocument);
    auto millis = parse_timestamp_ms(*text);
    if (!millis) return refused(kInvalidHistoryDocument);
    row.values.emplace_back(*millis);
  }
  std::string revision = document_revision(data, token);
  row.values.emplace_back(std::string(id));
  object->insert_or_assign("storageRevision", json::Value(revision));
  row.values.emplace_back(document_json_text(value));
  row.values.emplace_back(std::move(revision));
  return row;
}

DecodedRow decode_favor_row(std::string_view id, std::string_view data, std::string_view image_folder) {
  auto parsed = json::json_from_slice(data);
  if (!parsed) return refused(kInvalidJson);
  auto favorite = read_favor_document(id, *parsed);
  if (!favorite) return refused(kInvalidFavoriteDocument);
  favorite->image_path = resolve_image_path(favorite->image_path, image_folder);
  DecodedRow row;
  row.decoded = document_json_text(favor_record_to_value(*favorite));
  return row;
}

DecodedRow decode_usage_row(std::string_view id, std::string_view data) {
  auto parsed = json::json_from_slice(data);
  if (!parsed) return refused(kInvalidJson);
  auto usage = read_usage_document(id, *parsed);
  if (!usage) return refused(kInvalidUsageDocument);
  DecodedRow row;
  row.decoded = document_json_text(usage_form(*usage));
  return row;
}

DecodedRow decode_row(std::string_view table, std::string_view image_folder, const DocumentRow& row) {
  const std::string* id = std::get_if<std::string>(&row.id);
  if (id == nullptr) return refused(kInvalidIdCell);
  const std::string* data = std::get_if<std::string>(&row.data);
  if (data == nullptr) return refused(kInvalidDocumentCell);
  std::optional<std::string_view> token;
  if (const std::string* text = std::get_if<std::string>(&row.token)) {
    token = *text;
  } else if (!std::holds_alternative<SqlNull>(row.token)) {
    return refused(kInvalidRevisionCell);
  }
  if (table == "clip_item") return decode_clip_row(*id, *data, token, image_folder);
  if (table == "favor_item") return decode_favor_row(*id, *data, image_folder);
  return decode_usage_row(*id, *data);
}

}  // namespace

SqlParam sql_param_of(const SqlValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return std::string_view(*text);
  if (const auto* blob = std::get_if<SqlBlob>(&value)) return std::string_view(blob->bytes);
  return SqlNull{};
}

SqlValue sql_value_of(const SqlStatement& statement, int index) {
  switch (statement.column_type(index)) {
    case SqlType::Null:
      return SqlNull{};
    case SqlType::Integer:
      return statement.raw_int64(index);
    case SqlType::Real:
      return statement.raw_real(index);
    case SqlType::Text:
      return std::string(statement.raw_text(index).value_or(std::string_view()));
    case SqlType::Blob:
      return SqlBlob{std::string(statement.raw_text(index).value_or(std::string_view()))};
  }
  return SqlNull{};
}

std::vector<DecodedRow> decode_document_rows(std::string_view table, std::string_view image_folder,
                                             std::span<const DocumentRow> rows) {
  std::vector<DecodedRow> outcomes;
  outcomes.reserve(rows.size());
  for (const DocumentRow& row : rows) {
    try {
      outcomes.push_back(decode_row(table, image_folder, row));
    } catch (...) {
      outcomes.push_back(refused(kDecoderFailed));
    }
  }
  return outcomes;
}

Result<std::string> read_document_form(std::string_view table, std::string_view id, std::string_view data,
                                       std::string_view image_folder) {
  VANTRELL_ASSIGN_OR_RETURN(auto parsed, parse_document_json(data));
  if (table == "clip_item") {
    VANTRELL_ASSIGN_OR_RETURN(auto record, read_clip_document(id, parsed));
    record.image_path = resolve_image_path(record.image_path, image_folder);
    return document_json_text(clip_record_to_value(record));
  }
  if (table == "favor_item") {
    VANTRELL_ASSIGN_OR_RETURN(auto favorite, read_favor_document(id, parsed));
    favorite.image_path = resolve_image_path(favorite.image_path, image_folder);
    return document_json_text(favor_record_to_value(favorite));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto usage, read_usage_document(id, parsed));
  return document_json_text(usage_form(usage));
}

}  // namespace vantrell
