#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_record.h"

// The shared process-filter presets: named sets of program executable names
// used as a source-program filter of the history list, kept as one stored
// document, and the two write requests that change it.
namespace vantrell::process_filter_presets {

struct Preset {
  std::string id;
  std::string display_name;
  std::vector<std::string> include_exe_names;

  friend bool operator==(const Preset&, const Preset&) = default;
};

// One import of presets from the earlier web front-end's storage; each
// origin is imported once.
struct LegacyImport {
  std::string origin;
  std::string source_json;  // the imported JSON text, kept as a text

  friend bool operator==(const LegacyImport&, const LegacyImport&) = default;
};

// The stored document. The store works with version 1, revision "0" and
// empty lists when nothing is stored.
struct Document {
  std::uint32_t version = 1;
  std::string revision = "0";
  std::vector<Preset> presets;
  std::vector<std::string> deleted_ids;
  std::vector<LegacyImport> imports;

  friend bool operator==(const Document&, const Document&) = default;
};

// Parameters of the save request; unknown keys are refused.
struct SaveRequest {
  std::string expected_revision;
  std::vector<Preset> presets;

  friend bool operator==(const SaveRequest&, const SaveRequest&) = default;
};

// Parameters of the import request; unknown keys are refused.
struct ImportRequest {
  std::string expected_revision;
  std::string origin;
  std::string source_json;  // a whole JSON document: an array of presets

  friend bool operator==(const ImportRequest&, const ImportRequest&) = default;
};

// A JSON array of presets at the reader's position.
Result<std::vector<Preset>> read_process_filter_presets(json::Reader& reader);
// The `sourceJson` of an import: one whole document holding an array.
Result<std::vector<Preset>> read_presets_source_json(std::string_view text);
Result<Document> read_document(std::string_view text);
std::string write_document(const Document& document);
Result<SaveRequest> read_save_request(const json::Value& params);
Result<ImportRequest> read_import_request(const json::Value& params);

const json::RecordCodec<Preset>& json_record_codec(std::type_identity<Preset>);
const json::RecordCodec<LegacyImport>& json_record_codec(std::type_identity<LegacyImport>);
const json::RecordCodec<Document>& json_record_codec(std::type_identity<Document>);
const json::RecordCodec<SaveRequest>& json_record_codec(std::type_identity<SaveRequest>);
const json::RecordCodec<ImportRequest>& json_record_codec(std::type_identity<ImportRequest>);

}  // namespace vantrell::process_filter_presets
