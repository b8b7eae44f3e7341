#include <array>
#include <string>
#include <utility>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/config/json_members.h"

namespace vantrell {

namespace {

// The earlier edition's flat list appearance keys of ClipConfig.json and
// their place inside clipListCustomAppearance.
struct AppearancePair {
  std::string_view old_key;
  std::string_view new_key;
};

constexpr std::array<AppearancePair, 5> kAppearancePairs = {{
    {"ClipListCustomChrome", "chrome"},
    {"ClipListCustomLayout", "layout"},
    {"ClipListCustomShowProcess", "showProcess"},
    {"ClipListCustomShowTime", "showTime"},
    {"ClipListCustomHoverActions", "hoverActions"},
}};

constexpr std::string_view kAppearanceKey = "clipListCustomAppearance";

std::string child_path(std::string_view path, std::string_view key) {
  if (path.empty()) return std::string(key);
  std::string out(path);
  out += '.';
  out += key;
  return out;
}

// "a, b,,c," -> ["a", "b", "c"]
json::Array split_hover_actions(std::string_view text) {
  json::Array out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    piece = text::trim(piece);
    if (!piece.empty()) out.emplace_back(std::string(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

Status migrate_list_appearance(std::string_view file_name, const json::Object& loaded, json::Object& result) {
  bool has_old = false;
  for (const json::Member& m : loaded) {
    for (const AppearancePair& pair : kAppearancePairs) {
      if (text::equals_ascii_ci(m.key, pair.old_key)) has_old = true;
    }
  }
  if (!has_old) return {};

  VANTRELL_ASSIGN_OR_RETURN(auto new_key, find_config_key(file_name, loaded, kAppearanceKey));
  if (new_key) return fail(Error::other("列表外观同时包含新旧两套自定义字段，未使用默认值。"));

  json::Object appearance;
  if (const json::Value* current = result.find(kAppearanceKey); current && current->is_object()) {
    appearance = *current->as_object();
  }
  for (const AppearancePair& pair : kAppearancePairs) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored_key, find_config_key(file_name, loaded, pair.old_key));
    if (!stored_key) continue;
    const json::Value& value = *config_detail::first_value(loaded, *stored_key);
    if (pair.new_key == "hoverActions") {
      const std::string* text = value.as_string();
      if (!text) return fail(Error::other("ClipListCustomHoverActions 必须是字符串。"));
      appearance.insert_or_assign(std::string(pair.new_key), split_hover_actions(*text));
    } else {
      VANTRELL_ASSIGN_OR_RETURN(auto normalized,
                                normalize_enum_value(file_name, child_path(kAppearanceKey, pair.new_key), value));
      appearance.insert_or_assign(std::string(pair.new_key), std::move(normalized));
    }
  }
  result.insert_or_assign(std::string(kAppearanceKey), std::move(appearance));
  return {};
}

}  // namespace

Result<json::Value> merge_config_with_defaults(std::string_view file_name, std::string_view key_path,
                                               const json::Value& loaded, const json::Value& defaults) {
  const json::Object* loaded_object = loaded.as_object();
  const json::Object* default_object = defaults.as_object();
  if (!loaded_object || !default_object) return loaded;

  json::Object result = *loaded_object;
  const bool nested = !key_path.empty();
  for (const json::Member& d : *default_object) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored_key, find_config_key_with_legacy(file_name, nested, *loaded_object, d.key));
    if (!stored_key) {
      result.insert_or_assign(d.key, d.value);
      continue;
    }
    const std::string path = child_path(key_path, d.key);
    const json::Value& stored = *config_detail::first_value(*loaded_object, *stored_key);
    json::Value merged;
    if (!stored.is_null()) {
      VANTRELL_ASSIGN_OR_RETURN(auto m, merge_config_with_defaults(file_name, path, stored, d.value));
      merged = std::move(m);
    } else if (auto replacement = null_field_default(file_name, path)) {
      merged = std::move(*replacement);
    }
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_enum_value(file_name, path, merged));

    if (legacy_global_config_pair(file_name, nested, d.key)) {
      const std::string canonical = canonical_config_key(file_name, d.key);
      std::erase_if(result.members(),
                    [&](const json::Member& m) { return canonical_config_key(file_name, m.key) == canonical; });
    } else {
      result.erase(*stored_key);
    }
    result.push_back(d.key, std::move(normalized));
  }

  if (key_path.empty() && !loaded_object->empty() && text::equals_ascii_ci(file_name, "ClipConfig.json")) {
    VANTRELL_TRY(migrate_list_appearance(file_name, *loaded_object, result));
  }
  return json::Value(std::move(result));
}

}  // namespace vantrell
