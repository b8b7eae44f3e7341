#include "core/settings/settings_form.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/text.h"
#include "core/config/extra_settings.h"

namespace vantrell::settings_form {

namespace {

std::string_view pick(std::string_view zh, std::string_view en, UiLanguage language) {
  return language == UiLanguage::English ? en : zh;
}

void set(json::Value& field, std::string_view key, json::Value value) {
  field.as_object()->insert_or_assign(std::string(key), std::move(value));
}

struct PageTitle {
  std::string_view id;
  std::string_view zh;
  std::string_view en;
};

constexpr std::array<PageTitle, 10> kCatalog = {{
    {"global", "全局", "Global"},
    {"trigger", "触发", "Triggers"},
    {"quickPaste", "便捷粘贴", "Quick paste"},
    {"clip", "剪贴板", "Clipboard"},
    {"panel", "面板", "Panel"},
    {"user", "资源管理器", "File Explorer"},
    {"menu_global", "超级菜单", "Super menu"},
    {"menu_file", "文件菜单", "File menu"},
    {"dataLocation", "数据管理", "Data management"},
    {"textAction", "文本操作", "Text actions"},
}};

// A whole JSON number as a 64-bit signed value; fractions, exponents and
// other types give nothing.
std::optional<std::int64_t> whole_number(const json::Object& values, std::string_view key) {
  const json::Value* value = values.find(key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->as_i64();
}

// The low 32 bits of a whole number, read as signed.
std::optional<std::int32_t> whole_number_32(const json::Object& values, std::string_view key) {
  auto number = whole_number(values, key);
  if (!number) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number)));
}

void take_bool(const json::Object& values, std::string_view key, bool& target) {
  const json::Value* value = values.find(key);
  if (value != nullptr && value->is_bool()) target = *value->as_bool();
}

}  // namespace

json::Value build_settings_field(std::string_view key, std::string_view label, std::string_view description,
                                 std::string_view group, std::string_view input_type, std::int32_t order,
                                 json::Value value) {
  std::string_view type = input_type == "checkbox" ? "boolean" : input_type == "select" ? "enum" : input_type;
  json::Object field;
  field.push_back("key", json::Value(key));
  field.push_back("label", json::Value(label));
  field.push_back("description", json::Value(description));
  field.push_back("group", json::Value(group));
  field.push_back("inputType", json::Value(type));
  field.push_back("order", json::Value(order));
  field.push_back("min", json::Value());
  field.push_back("max", json::Value());
  field.push_back("step", json::Value());
  field.push_back("presets", json::Value(json::Array{}));
  field.push_back("options", json::Value(json::Array{}));
  field.push_back("selectionItems", json::Value(json::Array{}));
  field.push_back("stretchControl", json::Value(false));
  field.push_back("formEditor", json::Value("default"));
  field.push_back("value", std::move(value));
  return json::Value(std::move(field));
}

json::Value build_number_field(std::string_view key, std::string_view label, std::string_view description,
                               std::string_view group, std::int32_t order, std::int32_t value, std::uint32_t min,
                               std::uint32_t max, std::uint32_t step) {
  json::Value field = build_settings_field(key, label, description, group, "number", order, json::Value(value));
  set(field, "min", json::Value(min));
  set(field, "max", json::Value(max));
  set(field, "step", json::Value(step));
  return field;
}

json::Value build_choice_field(std::string_view key, std::string_view label, std::string_view description,
                               std::string_view group, std::int32_t order, std::string_view value,
                               std::span<const FieldChoice> choices, UiLanguage language) {
  json::Value field =
      build_settings_field(key, label, description, group, "enum", order, json::Value(text::ascii_lower(value)));
  json::Array options;
  json::Array items;
  for (const FieldChoice& choice : choices) {
    options.push_back(json::Value(choice.value));
    json::Object item;
    item.push_back("key", json::Value(choice.value));
    item.push_back("name", json::Value(pick(choice.zh_name, choice.en_name, language)));
    item.push_back("des", json::Value(pick(choice.zh_description, choice.en_description, language)));
    items.push_back(json::Value(std::move(item)));
  }
  set(field, "options", json::Value(std::move(options)));
  set(field, "selectionItems", json::Value(std::move(items)));
  return field;
}

json::Value build_process_names_field(std::string_view key, std::string_view label, std::string_view description,
                                      std::string_view group, std::int32_t order, std::string_view value) {
  json::Value field = build_settings_field(key, label, description, group, "text", order, json::Value(value));
  set(field, "formEditor", json::Value("processnames"));
  set(field, "stretchControl", json::Value(true));
  return field;
}

json::Value settings_catalog(UiLanguage language) {
  json::Array configs;
  for (const PageTitle& page : kCatalog) {
    json::Object entry;
    entry.push_back("id", json::Value(page.id));
    entry.push_back("label", json::Value(pick(page.zh, page.en, language)));
    configs.push_back(json::Value(std::move(entry)));
  }
  json::Object catalog;
  catalog.push_back("configs", json::Value(std::move(configs)));
  return json::Value(std::move(catalog));
}

std::string_view settings_page_label(std::string_view config_id, UiLanguage language) {
  if (config_id == "hotkeys") config_id = "trigger";
  if (config_id == "homeGlobal") return pick("系统", "System", language);
  auto it = std::ranges::find(kCatalog, config_id, &PageTitle::id);
  if (it == kCatalog.end()) it = kCatalog.begin();
  return pick(it->zh, it->en, language);
}

json::Value build_settings_form(std::string_view config_id, const SettingsFormSources& sources, UiLanguage language) {
  // The extra pages are built in one of the two languages only.
  UiLanguage extra_language = language == UiLanguage::English ? UiLanguage::English : UiLanguage::Chinese;
  json::Array fields;
  if (config_id == "clip") {
    fields = clip_page_fields(sources.clip, sources.filter_items_text, language);
  } else if (config_id == "trigger" || config_id == "hotkeys") {
    fields = trigger_page_fields(sources.hotkeys, sources.clip, language);
  } else if (config_id == "quickPaste") {
    fields = quick_paste_page_fields(sources.hotkeys, sources.quick_paste, language);
  } else if (config_id == "dataLocation") {
    fields = data_location_page_fields(sources.data_folder, language);
  } else if (config_id == "textAction") {
  } else if (config_id == "user") {
    fields = reopen_settings_fields(sources.global.user, extra_language);
  } else if (config_id == "panel") {
    fields = panel_settings_fields(sources.global.panel, extra_language);
  } else if (config_id == "menu_global") {
    fields = super_menu_settings_fields(sources.global.menu, extra_language);
  } else if (config_id == "menu_file") {
    fields = file_menu_settings_fields(sources.global.file_menu, extra_language);
  } else if (config_id == "homeGlobal") {
    fields = startup_settings_fields(sources.global.global, extra_language);
  } else {
    fields = appearance_settings_fields(sources.global.global, extra_language);
  }
  json::Object page;
  page.push_back("configId", json::Value(config_id));
  page.push_back("configLabel", json::Value(settings_page_label(config_id, language)));
  page.push_back("fields", json::Value(std::move(fields)));
  page.push_back("messages", json::Value(json::Array{}));
  return json::Value(std::move(page));
}

void apply_quick_paste_form_values(QuickPasteConfig& config, const json::Value& values) {
  const json::Object* object = values.as_object();
  if (object == nullptr) return;
  if (const json::Value* wheel = object->find("MouseWheelTrigger"); wheel != nullptr && wheel->is_string()) {
    const std::string& text = *wheel->as_string();
    if (text == "x1" || text == "x2" || text == "none") config.mouse_wheel_trigger = text;
  }
  if (auto limit = whole_number_32(*object, "ListLimit")) config.list_limit = std::clamp(*limit, 3, 50);
  take_bool(*object, "RememberSelection", config.remember_selection);
  if (auto seconds = whole_number_32(*object, "SelectionMemorySeconds")) {
    config.selection_memory_seconds = std::clamp(*seconds, 0, 300);
  }
  take_bool(*object, "EnableDeleteShortcut", config.enable_delete_shortcut);
  take_bool(*object, "EnablePasteEnterShortcut", config.enable_paste_enter_shortcut);
  take_bool(*object, "EnableFifoShortcut", config.enable_fifo_shortcut);
  if (auto gap = whole_number_32(*object, "BurstGapSeconds")) config.burst_gap_seconds = std::clamp(*gap, 0, 300);
  if (auto length = whole_number(*object, "MaxQueueLength")) {
    config.max_queue_length = *length == 0 ? 1 : (*length >= 1 && *length <= 49) ? static_cast<std::int32_t>(*length) : 50;
  }
  if (auto idle = whole_number_32(*object, "SessionIdleSeconds")) {
    // Compared as unsigned: a negative number counts as very large.
    auto unsigned_idle = static_cast<std::uint32_t>(*idle);
    config.session_idle_seconds = unsigned_idle >= 600 ? 600 : unsigned_idle <= 10 ? 10 : static_cast<std::int32_t>(unsigned_idle);
  }
}

void apply_hotkey_form_values(GlobalHotkeys& hotkeys, const json::Value& values,
                              const HotkeyTextCanonicalizer& canonical_hotkey_text) {
  const json::Object* object = values.as_object();
  if (object == nullptr) return;
  auto take = [&](const json::Value* value, std::string& target) {
    if (value != nullptr && value->is_string()) target = canonical_hotkey_text(*value->as_string());
  };
  take(object->find("HotkeyQuickPaste"), hotkeys.hotkey_quick_paste);
  const json::Value* toggle = object->find("HotkeyClipToggle");
  take(toggle != nullptr ? toggle : object->find("HotkeyShowClipboard"), hotkeys.hotkey_show_clipboard);
  take(object->find("HotkeyFavorToggle"), hotkeys.hotkey_favor_toggle);
  take(object->find("HotkeySuperMenu"), hotkeys.hotkey_super_menu);
}

}  // namespace vantrell::settings_form
