#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/config/ui_language.h"
#include "core/json/json_value.h"
#include "core/records/global_settings_records.h"
#include "core/records/panel_settings.h"

// The extra pages of the settings window (appearance, start-up, panel,
// File Explorer reopen history, super menu, file menu): their field
// descriptions, built from the record each page edits, and the application of
// the values the window sends back.
//
// A field is a JSON object with the keys, in this order: key, label,
// description, group, inputType ("boolean", "enum", "number", "text"), order,
// min, max, step (numbers, null unless a number field), selectionItems (null
// unless an enum field: objects of key, name, des), value, messages (always
// empty), then formEditor and stretchControl where a field has them.
namespace vantrell {

// The language the texts are shown in: Chinese when the stored preference
// says so, English when it says so, else Chinese exactly when the primary
// language of the system's UI language (a LANGID) is Chinese. Never System.
UiLanguage effective_ui_language(UiLanguage preference, std::uint16_t system_ui_langid);

// One choice of an enum field: the stored key and its name in both
// languages.
struct SettingsChoice {
  std::string_view key;
  std::string_view zh_name;
  std::string_view en_name;
};

json::Value build_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                 std::string_view group, std::string_view input_type, std::uint32_t order,
                                 json::Value value);
// The value and the choice keys are offered with ASCII letters lower-cased,
// so that they match whatever case the file holds; names in `language`.
json::Value build_enum_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                      std::string_view group, std::uint32_t order, std::string_view value,
                                      std::span<const SettingsChoice> choices, UiLanguage language);
// A bound or step that is not finite is null.
json::Value build_number_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                        std::string_view group, std::uint32_t order, json::Value value, double min,
                                        double max, double step);

// The pages, in `language` (Chinese or English). They show the record as it
// is: nothing is corrected on the way out.
json::Array appearance_settings_fields(const GlobalAppConfig& config, UiLanguage language);
json::Array startup_settings_fields(const GlobalAppConfig& config, UiLanguage language);
json::Array panel_settings_fields(const PanelSettings& settings, UiLanguage language);
json::Array reopen_settings_fields(const UserSettings& settings, UiLanguage language);
json::Array super_menu_settings_fields(const MenuGlobalSettings& settings, UiLanguage language);
json::Array file_menu_settings_fields(const FileMenuSettings& settings, UiLanguage language);

// The appliers change the record in place from a values object (keys matched
// exactly). A key of the wrong JSON type, an integer written with a fraction
// or exponent, a non-finite number and a key the page does not define are
// skipped; numbers out of range are clamped. A value that is not an object
// changes nothing, apart from the rules marked "always".
//
// Global: a changed background or foreground colour (byte for byte) always
// turns the theme to "Custom".
void apply_global_settings_update(GlobalAppConfig& config, const json::Value& values);
// Panel: the second window position follows the first.
void apply_panel_settings_update(PanelSettings& settings, const json::Value& values);
// Reopen: the limits are always held in range afterwards.
void apply_reopen_settings_update(UserSettings& settings, const json::Value& values);
void apply_menu_global_settings_update(MenuGlobalSettings& settings, const json::Value& values);
void apply_file_menu_settings_update(FileMenuSettings& settings, const json::Value& values);

// Sets both window positions of the panel.
void set_panel_window_location(PanelSettings& settings, std::string_view location);
// Copies the first window position into the second when they differ; true
// when it did (the file must then be written again).
bool sync_panel_window_locations(PanelSettings& settings);

// "Paste" or "Copy" for those words (trimmed, any ASCII case), else "Open".
std::string_view parse_default_click_action(std::string_view text);

}  // namespace vantrell
