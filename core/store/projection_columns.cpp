#include "core/store/projection_columns.h"

namespace vantrell {

ColumnSpec document_column_spec(std::span<const ColumnKey> plain, std::span<const ColumnKey> times) {
  ColumnSpec spec;
  spec.reserve(plain.size() + times.size() + 2);
  for (const ColumnKey& pair : plain) {
    spec.push_back({std::string(pair.column), "json_extract(decoded,'$." + std::string(pair.key) + "')"});
  }
  for (const ColumnKey& pair : times) {
    spec.push_back(
        {std::string(pair.column), "vantrell_timestamp_ms(json_extract(decoded,'$." + std::string(pair.key) + "'))"});
  }
  return spec;
}

ColumnSpec favor_column_spec() {
  ColumnSpec spec = document_column_spec(kFavorPlainKeys, kFavorTimeKeys);
  spec.push_back({"id", "Id"});
  return spec;
}

ColumnSpec clip_column_spec() {
  ColumnSpec spec = document_column_spec(kClipPlainKeys, kClipTimeKeys);
  spec.push_back({"id", "Id"});
  spec.push_back({"extra_json", "json_set(decoded,'$.storageRevision',vantrell_document_revision(Data,token))"});
  return spec;
}

ColumnSpec usage_column_spec() {
  return {
      {"id", "Id"},
      {"last_use_time", "COALESCE(vantrell_timestamp_ms(json_extract(decoded,'$.lastUseTime')),0)"},
      {"usage_count", "json_extract(decoded,'$.usageCount')"},
  };
}

ColumnSpec cache_column_spec(std::string_view cache) {
  if (cache == "clip_item") return clip_column_spec();
  if (cache == "favor_item") return favor_column_spec();
  return usage_column_spec();
}

std::string quote_sql_name(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace vantrell
