#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ui_language.h"
#include "core/json/json_value.h"
#include "core/records/clip_config.h"
#include "core/records/global_settings_records.h"
#include "core/records/quick_paste_config.h"
#include "core/settings/global_settings_loader.h"

// The settings form as data: the pages the settings window lists, the
// fifteen-key field object of the clipboard, trigger, quick-paste and data
// pages, the page builder that answers one page id with the current values,
// and the two appliers that take submitted values back into the quick-paste
// settings and the global hotkeys. Texts are picked in the language given
// (English for English, Chinese otherwise) when the object is built.
namespace vantrell::settings_form {

// One row of a choice table.
struct FieldChoice {
  std::string_view value;
  std::string_view zh_name;
  std::string_view en_name;
  std::string_view zh_description;
  std::string_view en_description;
};

// The fifteen keys at their defaults; "checkbox" is written "boolean",
// "select" is written "enum".
json::Value build_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                 std::string_view group, std::string_view input_type, std::int32_t order,
                                 json::Value value);
json::Value build_number_field(std::string_view key, std::string_view label, std::string_view description,
                               std::string_view group, std::int32_t order, std::int32_t value, std::uint32_t min,
                               std::uint32_t max, std::uint32_t step);
// The current value is written lower-cased and not checked against the
// choices.
json::Value build_choice_field(std::string_view key, std::string_view label, std::string_view description,
                               std::string_view group, std::int32_t order, std::string_view value,
                               std::span<const FieldChoice> choices, UiLanguage language);
json::Value build_process_names_field(std::string_view key, std::string_view label, std::string_view description,
                                      std::string_view group, std::int32_t order, std::string_view value);

// {"configs": [{"id", "label"} ...]}: ten pages, the start-up page left out.
json::Value settings_catalog(UiLanguage language);

// The title of a page id, exact case; any other id is the global page's.
std::string_view settings_page_label(std::string_view config_id, UiLanguage language);

// What the page builder reads.
struct SettingsFormSources {
  const ClipConfigDto& clip;
  const QuickPasteConfig& quick_paste;
  const GlobalHotkeys& hotkeys;
  // The data folder shown on the data page; nothing when none is chosen.
  std::optional<std::string> data_folder;
  const GlobalSettingsBundle& global;
  // The category tabs as the form edits them (a compact JSON array text).
  std::string filter_items_text = "[]";
};

json::Array clip_page_fields(const ClipConfigDto& clip, std::string_view filter_items_text, UiLanguage language);
json::Array trigger_page_fields(const GlobalHotkeys& hotkeys, const ClipConfigDto& clip, UiLanguage language);
json::Array quick_paste_page_fields(const GlobalHotkeys& hotkeys, const QuickPasteConfig& quick_paste,
                                    UiLanguage language);
json::Array data_location_page_fields(const std::optional<std::string>& data_folder, UiLanguage language);

// {"configId", "configLabel", "fields", "messages": []}; the id is compared
// exactly and an unknown one answers the global page. Never fails.
json::Value build_settings_form(std::string_view config_id, const SettingsFormSources& sources, UiLanguage language);

// Submitted values into the quick-paste settings: each key by exact name,
// only with its own JSON type (whole numbers only), clamped to its range.
void apply_quick_paste_form_values(QuickPasteConfig& config, const json::Value& values);

// A hotkey text in its canonical spelling, or "" when it is no hotkey.
using HotkeyTextCanonicalizer = std::function<std::string(std::string_view text)>;

// Submitted hotkey texts into the four hotkeys, each stored canonical.
void apply_hotkey_form_values(GlobalHotkeys& hotkeys, const json::Value& values,
                              const HotkeyTextCanonicalizer& canonical_hotkey_text);

}  // namespace vantrell::settings_form
