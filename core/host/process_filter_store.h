#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_services.h"
#include "core/json/json_value.h"
#include "core/records/process_filter_presets.h"
#include "core/store/history_store.h"

// The source-program filter presets: one document in the store's key-value
// table, read, saved and imported under a revision check so that two
// editors never overwrite each other. Every operation holds the store lock
// from the load to the write; the change event goes out after it.
namespace vantrell {

inline constexpr std::string_view kProcessFilterPresetsKey = "clip.processFilterPresets.v1";
inline constexpr std::string_view kProcessFilterPresetsChanged = "processFilterPresetsChanged";
inline constexpr std::string_view kGetPresetsMethod = "clip.processFilterPresets.get";
inline constexpr std::string_view kSavePresetsMethod = "clip.processFilterPresets.save";
inline constexpr std::string_view kImportPresetsMethod = "clip.processFilterPresets.import";

using PresetsResult = std::expected<json::Value, std::string>;

// The stored document (the never-written default without a row), checked;
// the failure texts name what is damaged.
std::expected<process_filter_presets::Document, std::string> load_presets_document(HistoryStore& store);
// {"revision", "initialized", "presets", "importedOrigins"}.
json::Value build_presets_view(const process_filter_presets::Document& document);
// Gives the document a new hyphenated revision and writes it in the writer
// scope; the view of the written document, or the store's error text.
PresetsResult store_process_filter_presets(HistoryStore& store, process_filter_presets::Document document);

PresetsResult get_process_filter_presets(const Host& host);
PresetsResult save_process_filter_presets(const Host& host, const json::Value& params);
PresetsResult import_process_filter_presets(const Host& host, const json::Value& params);

// Adds the three request handlers unless some are registered already.
void add_process_filter_preset_handlers(HostServices& services);

}  // namespace vantrell
