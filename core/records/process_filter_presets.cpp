#include "core/records/process_filter_presets.h"

namespace vantrell::process_filter_presets {

using json::defaulted_field;
using json::required_field;

const json::RecordCodec<Preset>& json_record_codec(std::type_identity<Preset>) {
  static const json::RecordCodec<Preset> codec("Preset", {
      required_field("id", &Preset::id),
      defaulted_field("displayName", &Preset::display_name),
      required_field("includeExeNames", &Preset::include_exe_names),
  });
  return codec;
}

const json::RecordCodec<LegacyImport>& json_record_codec(std::type_identity<LegacyImport>) {
  static const json::RecordCodec<LegacyImport> codec("LegacyImport", {
      required_field("origin", &LegacyImport::origin),
      required_field("sourceJson", &LegacyImport::source_json),
  });
  return codec;
}

const json::RecordCodec<Document>& json_record_codec(std::type_identity<Document>) {
  static const json::RecordCodec<Document> codec("Document", {
      required_field("version", &Document::version),
      required_field("revision", &Document::revision),
      required_field("presets", &Document::presets),
      required_field("deletedIds", &Document::deleted_ids),
      required_field("imports", &Document::imports),
  });
  return codec;
}

const json::RecordCodec<SaveRequest>& json_record_codec(std::type_identity<SaveRequest>) {
  static const json::RecordCodec<SaveRequest> codec("SaveRequest",
                                                    {
                                                        required_field("expectedRevision", &SaveRequest::expected_revision),
                                                        required_field("presets", &SaveRequest::presets),
                                                    },
                                                    {.deny_unknown_fields = true});
  return codec;
}

const json::RecordCodec<ImportRequest>& json_record_codec(std::type_identity<ImportRequest>) {
  static const json::RecordCodec<ImportRequest> codec("ImportRequest",
                                                      {
                                                          required_field("expectedRevision", &ImportRequest::expected_revision),
                                                          required_field("origin", &ImportRequest::origin),
                                                          required_field("sourceJson", &ImportRequest::source_json),
                                                      },
                                                      {.deny_unknown_fields = true});
  return codec;
}

Result<std::vector<Preset>> read_process_filter_presets(json::Reader& reader) {
  return json::read<std::vector<Preset>>(reader);
}

Result<std::vector<Preset>> read_presets_source_json(std::string_view text) {
  return json::from_text<std::vector<Preset>>(text);
}

Result<Document> read_document(std::string_view text) { return json::from_text<Document>(text); }

std::string write_document(const Document& document) { return json::to_text(document); }

Result<SaveRequest> read_save_request(const json::Value& params) { return json::from_value<SaveRequest>(params); }

Result<ImportRequest> read_import_request(const json::Value& params) { return json::from_value<ImportRequest>(params); }

}  // namespace vantrell::process_filter_presets
