#include "core/host/startup_config.h"

#include <algorithm>
#include <utility>

#include "core/base/log.h"
#include "core/config/config_compat.h"
#include "core/config/config_readers.h"
#include "core/config/ui_language.h"
#include "core/settings/clip_config_loader.h"
#include "platform/temp_file.h"

namespace vantrell {
namespace {

constexpr std::string_view kFilterFile = "ClipFilterConfig.json";
constexpr std::string_view kUrlAddedKey = "KorvUrlFilterDefaultAdded";
constexpr std::int32_t kUrlItemType = 128;

Error text_error(std::string message) { return Error::other(std::move(message)); }

// The member name under which `key` is stored, or `key` itself when absent.
Result<std::string> stored_key_or(const json::Object& object, std::string_view key) {
  auto found = find_config_key(kFilterFile, object, key);
  if (!found) return fail(found.error());
  return found->value_or(std::string(key));
}

// Appends the web-link item once and records that it was added.
Status add_url_category_once(const ConfigIo& io, const std::string& path, json::Value file,
                             std::vector<ClipFilterItemDto>& items, const FilterItemRules& rules) {
  json::Object& object = *file.as_object();
  const bool has_url = std::ranges::any_of(items, [](const ClipFilterItemDto& i) { return i.item_type == kUrlItemType; });
  if (!has_url && rules.new_url_item) {
    ClipFilterItemDto item = rules.new_url_item();
    auto key = stored_key_or(object, "FilterItems");
    if (!key) return fail(key.error());
    json::Value* array = object.find(*key);
    if (array && array->as_array()) array->as_array()->push_back(clip_filter_item_to_value(item));
    items.push_back(std::move(item));
  }
  auto flag_key = stored_key_or(object, kUrlAddedKey);
  if (!flag_key) return fail(flag_key.error());
  object.insert_or_assign(*flag_key, json::Value(true));
  return save_settings_file(io, path, file);
}

}  // namespace

Result<std::vector<ClipFilterItemDto>> load_startup_filter_items(const ConfigIo& io, std::string_view config_folder,
                                                                 const FilterItemRules& rules) {
  const std::string path = join_windows_path(config_folder, kFilterFile);
  auto read = read_config_file(io.fs, path);
  if (!read) return fail(read.error());
  if (!*read) return rules.default_items ? rules.default_items() : std::vector<ClipFilterItemDto>{};
  json::Value file = std::move(**read);

  auto member = check_config_object(file, "FilterItems");
  if (!member) return fail(member.error());
  if (*member == nullptr || !(*member)->is_array()) return fail(text_error("ClipFilterConfig.FilterItems 必须是数组。"));

  const json::Value defaults = default_filter_item_value();
  std::vector<ClipFilterItemDto> items;
  for (const json::Value& element : *(*member)->as_array()) {
    auto item = read_filter_item(element, defaults);
    if (!item) return fail(item.error());
    items.push_back(std::move(*item));
  }
  if (rules.normalize) items = rules.normalize(std::move(items));

  auto flag = check_config_object(file, kUrlAddedKey);
  if (!flag) return fail(flag.error());
  if (*flag != nullptr && !(*flag)->is_bool()) {
    return fail(text_error("ClipFilterConfig.KorvUrlFilterDefaultAdded 必须是布尔值。"));
  }
  if (*flag != nullptr && *(*flag)->as_bool()) return items;
  if (auto added = add_url_category_once(io, path, std::move(file), items, rules); !added) return fail(added.error());
  return items;
}

Result<QuickPasteConfig> load_startup_quick_paste(platform::FileSystem& fs, std::string_view config_folder) {
  return read_config_record<QuickPasteConfig>(fs, join_windows_path(config_folder, "QuickPasteConfig.json"));
}

Status settle_ui_language(platform::FileSystem& fs, std::string_view config_folder, StartupConfig& config) {
  auto read = read_config_file(fs, join_windows_path(config_folder, "GlobalConfig.json"));
  if (!read) return fail(read.error());
  bool stored = false;
  if (*read) {
    auto member = check_config_object(**read, "UiLanguage");
    if (!member) return fail(member.error());
    stored = *member != nullptr;
  }
  if (!stored) config.global.global.ui_language = config.clip.ui_language;
  const std::string text(ui_language_text(parse_ui_language(config.global.global.ui_language)));
  config.global.global.ui_language = text;
  config.clip.ui_language = text;
  return {};
}

Result<StartupConfig> load_startup_config(const ConfigIo& io, std::string_view config_folder,
                                          const FilterItemRules& rules) {
  StartupConfig config;
  auto clip = load_clip_config(io.fs, config_folder);
  if (!clip) return fail(clip.error());
  config.clip = std::move(*clip);

  auto filters = load_startup_filter_items(io, config_folder, rules);
  if (!filters) return fail(filters.error());
  config.filter_items = std::move(*filters);

  auto quick_paste = load_startup_quick_paste(io.fs, config_folder);
  if (!quick_paste) return fail(quick_paste.error());
  config.quick_paste = std::move(*quick_paste);

  auto hotkeys = load_global_hotkeys(io.fs, join_windows_path(config_folder, "GlobalConfig.json"),
                                     join_windows_path(config_folder, "GlobalHotkeys.json"));
  if (!hotkeys) return fail(hotkeys.error());
  config.hotkeys = std::move(*hotkeys);

  auto global = load_global_settings(io, config_folder);
  if (!global) return fail(global.error());
  config.global = std::move(*global);

  if (auto language = settle_ui_language(io.fs, config_folder, config); !language) return fail(language.error());
  return config;
}

void write_back_clip_config(const ConfigIo& io, std::string_view config_folder, ClipConfigDto& clip) {
  if (!migrate_clip_config(clip)) return;
  const std::string path = join_windows_path(config_folder, "ClipConfig.json");
  if (auto saved = save_clip_config(io, path, clip); !saved) {
    log::target("vantrell_core::host").warn("Clip configuration write-back failed error={}", saved.error().to_string());
  }
}

}  // namespace vantrell
