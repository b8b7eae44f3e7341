#include <array>
#include <string>
#include <utility>

#include "core/base/first_char_case.h"
#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/config/json_members.h"

namespace vantrell {

namespace {

using config_detail::first_value;
using config_detail::put_value;

struct FlatAppearanceKey {
  std::string_view flat;
  std::string_view inner;
};

constexpr std::array<FlatAppearanceKey, 5> kFlatAppearance = {{
    {"ClipListCustomChrome", "chrome"},
    {"ClipListCustomLayout", "layout"},
    {"ClipListCustomShowProcess", "showProcess"},
    {"ClipListCustomShowTime", "showTime"},
    {"ClipListCustomHoverActions", "hoverActions"},
}};

constexpr std::string_view kAppearanceKey = "clipListCustomAppearance";

bool is_clip_config(std::string_view file_name) { return text::equals_ascii_ci(file_name, "ClipConfig.json"); }

std::string child_path(std::string_view path, std::string_view key) {
  if (path.empty()) return std::string(key);
  std::string out(path);
  out += '.';
  out += key;
  return out;
}

// Whether a stored object was written by the earlier edition, whose keys
// are PascalCase (ClipConfig.json is told by its characteristic keys, since
// the newer edition writes that file in camelCase).
bool is_earlier_style(std::string_view file_name, const json::Object& stored) {
  if (is_clip_config(file_name)) {
    static constexpr std::array<std::string_view, 5> kMarkers = {
        "MaxItemSize", "DismissBehavior", "AllowDuplicateCopy", "UsingNumberKeyToPaste", "TextProcessExpresstion"};
    for (const json::Member& m : stored) {
      for (std::string_view marker : kMarkers) {
        if (m.key == marker) return true;
      }
      for (const FlatAppearanceKey& k : kFlatAppearance) {
        if (text::equals_ascii_ci(m.key, k.flat)) return true;
      }
    }
    return false;
  }
  for (const json::Member& m : stored) {
    if (!m.key.empty() && m.key[0] >= 'A' && m.key[0] <= 'Z') return true;
  }
  return false;
}

// The name a key new to an earlier-style object is written under.
std::string earlier_style_name(std::string_view file_name, std::string_view key) {
  if (is_clip_config(file_name) && text::equals_ascii_ci(key, "textProcessExpression")) {
    return "TextProcessExpresstion";
  }
  if (text::equals_ascii_ci(file_name, "GlobalConfig.json")) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRenames = {{
        {"FontForegroundColor", "FontForeground"},
        {"WindowBackgroundImagePath", "WindowBackgroundImage"},
        {"WindowBackgroundColor", "WindowBackground"},
        {"HotkeyShowClipboard", "HotkeyClipToggle"},
    }};
    for (const auto& [from, to] : kRenames) {
      if (text::equals_ascii_ci(key, from)) return std::string(to);
    }
  }
  return text::upper_first_char(key);
}

// "a, b" and ["a", "b"] list the same actions.
bool hover_text_lists(std::string_view stored, const json::Array& actions) {
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = stored.find(',', start);
    std::string_view piece = text::trim(stored.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                            : comma - start));
    if (!piece.empty()) {
      if (index >= actions.size() || *actions[index].as_string() != piece) return false;
      ++index;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return index == actions.size();
}

Result<json::Value> merged_hover_actions(const json::Value* stored, const json::Value& actions) {
  const json::Array* list = actions.as_array();
  if (!list) return fail(Error::other("自定义悬停操作必须是数组。"));
  for (const json::Value& v : *list) {
    if (!v.is_string()) return fail(Error::other("自定义悬停操作必须是字符串。"));
  }
  if (stored && stored->is_string() && hover_text_lists(*stored->as_string(), *list)) return *stored;
  std::string joined;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) joined += ',';
    joined += *(*list)[i].as_string();
  }
  return json::Value(std::move(joined));
}

// The newer clipListCustomAppearance object written into an earlier-style
// ClipConfig.json as the earlier edition's flat keys.
Status write_flat_appearance(std::string_view file_name, const json::Object& appearance, const json::Object& stored,
                             json::Object& result) {
  for (const FlatAppearanceKey& k : kFlatAppearance) {
    const json::Value* value = first_value(appearance, k.inner);
    if (!value) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto found, find_config_key(file_name, stored, k.flat));
    const std::string target = found.value_or(std::string(k.flat));
    const json::Value* stored_value = first_value(stored, target);
    Result<json::Value> merged =
        k.inner == "hoverActions"
            ? merged_hover_actions(stored_value, *value)
            : merge_config_for_write(file_name, child_path(kAppearanceKey, k.inner),
                                     stored_value ? *stored_value : json::Value(), *value);
    if (!merged) return fail(merged.error());
    put_value(result, target, std::move(*merged));
  }
  return {};
}

Result<json::Value> merge_objects(std::string_view file_name, std::string_view path, const json::Object& stored,
                                  const json::Object& incoming) {
  const bool earlier = is_earlier_style(file_name, stored);
  const bool nested = !path.empty();
  json::Object result = stored;
  for (const json::Member& m : incoming) {
    if (is_clip_config(file_name) && path.empty() && earlier && m.value.is_object() &&
        text::equals_ascii_ci(m.key, kAppearanceKey)) {
      VANTRELL_ASSIGN_OR_RETURN(auto existing, find_config_key(file_name, stored, m.key));
      if (!existing) {
        VANTRELL_TRY(write_flat_appearance(file_name, *m.value.as_object(), stored, result));
        continue;
      }
    }
    VANTRELL_ASSIGN_OR_RETURN(auto target, find_config_key_with_legacy(file_name, nested, stored, m.key));
    const std::string child = child_path(path, m.key);
    if (target) {
      VANTRELL_ASSIGN_OR_RETURN(auto merged,
                                merge_config_for_write(file_name, child, *first_value(stored, *target), m.value));
      put_value(result, *target, std::move(merged));
    } else {
      put_value(result, earlier ? earlier_style_name(file_name, m.key) : m.key, m.value);
    }
  }
  return json::Value(std::move(result));
}

Result<json::Value> merge_lists(std::string_view file_name, std::string_view path, const json::Array& stored,
                                const json::Array& incoming) {
  json::Array result;
  result.reserve(incoming.size());
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    VANTRELL_ASSIGN_OR_RETURN(auto entry,
                              merge_list_entry_for_write(stored, incoming, file_name, path, i, incoming[i]));
    result.push_back(std::move(entry));
  }
  return json::Value(std::move(result));
}

// The `id` of a list entry, or its `Id` when it has no `id`.
const json::Value* entry_id(const json::Value& entry) {
  const json::Object* object = entry.as_object();
  if (!object) return nullptr;
  if (const json::Value* id = first_value(*object, "id")) return id;
  return first_value(*object, "Id");
}

bool is_integer_text(const json::Value& value) {
  const std::string* s = value.as_string();
  return s && json::parse_i64_literal(*s).has_value();
}

}  // namespace

Result<json::Value> merge_config_for_write(std::string_view file_name, std::string_view key_path,
                                           const json::Value& stored, const json::Value& new_value) {
  if (stored.is_object() && new_value.is_object()) {
    return merge_objects(file_name, key_path, *stored.as_object(), *new_value.as_object());
  }
  if (stored.is_array() && new_value.is_array()) {
    return merge_lists(file_name, key_path, *stored.as_array(), *new_value.as_array());
  }
  if (stored.is_null()) {
    std::optional<json::Value> replacement = null_field_default(file_name, key_path);
    if (replacement && config_values_equal(*replacement, new_value)) return json::Value();
  }
  const bool enumerated = enum_table_for(file_name, key_path).has_value() || is_window_position_key(key_path);
  if (enumerated && !stored.is_null() && !new_value.is_null()) {
    VANTRELL_ASSIGN_OR_RETURN(auto stored_form, normalize_enum_value(file_name, key_path, stored));
    VANTRELL_ASSIGN_OR_RETURN(auto new_form, normalize_enum_value(file_name, key_path, new_value));
    if (config_values_equal(stored_form, new_form)) return stored;
    if (std::optional<std::int64_t> number = match_enum_value(file_name, key_path, new_value)) {
      if (is_integer_text(stored)) return json::Value(std::to_string(*number));
      if (stored.is_number()) return json::Value(*number);
    }
  }
  return new_value;
}

Result<json::Value> merge_list_entry_for_write(const json::Array& stored, const json::Array& new_list,
                                               std::string_view file_name, std::string_view key_path,
                                               std::size_t index, const json::Value& entry) {
  const json::Value* partner = nullptr;
  if (const json::Value* id = entry_id(entry)) {
    for (const json::Value& candidate : stored) {
      const json::Value* candidate_id = entry_id(candidate);
      if (candidate_id && config_values_equal(*candidate_id, *id)) {
        partner = &candidate;
        break;
      }
    }
  } else if (index < stored.size() && stored.size() == new_list.size()) {
    partner = &stored[index];
  }
  const std::string_view entry_path =
      text::equals_ascii_ci(file_name, "GlobalConfig.json") ? key_path : std::string_view();
  if (!partner) return entry;
  return merge_config_for_write(file_name, entry_path, *partner, entry);
}

}  // namespace vantrell
