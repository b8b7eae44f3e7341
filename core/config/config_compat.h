#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

// The configuration files of the data root are shared with the earlier
// edition, which writes PascalCase keys, renamed some keys between its
// versions, stores enumerations as numbers or names and is edited by hand.
// These pure functions find a setting's key across letter case and old names,
// bring enumerated values into one form, merge loaded files over defaults and
// merge every save into the stored document so that the earlier edition keeps
// working with the same files.
//
// File names are the last component of a file's path and are compared
// ignoring ASCII letter case. A key path is a top-level key, or the parent's
// path, a full stop and the key.
namespace vantrell {

// ---- file names --------------------------------------------------------------

// The last component of a Windows path as text; empty when the path has no
// last component ("C:\", "x\..") or is not valid UTF-8.
std::string config_file_name(std::string_view path);

// One of the twelve files shared with the earlier edition, which a save merges
// into their stored content instead of replacing it.
bool is_compat_config_file(std::string_view path);

// ---- keys ---------------------------------------------------------------------

// The key folded to ASCII lower case, with the file's old spellings mapped to
// their current name ("WindowBackground" counts as "WindowBackgroundColor" in
// GlobalConfig.json).
std::string canonical_config_key(std::string_view file_name, std::string_view key);

// The member of `value` whose key equals `name` ignoring ASCII case; nullptr
// when there is none. Fails when `value` is not an object or when two keys
// match.
Result<const json::Value*> check_config_object(const json::Value& value, std::string_view name);

// The key, spelled as stored, that holds the setting `wanted` (same canonical
// key); nothing when absent. Two keys with that canonical key are refused.
Result<std::optional<std::string>> find_config_key(std::string_view file_name, const json::Object& object,
                                                   std::string_view wanted);

// The three colour and image settings of GlobalConfig.json that kept their
// old key name in the file: the old name is written, the new one is the
// program's record field.
struct LegacyKeyPair {
  std::string_view old_name;
  std::string_view new_name;
};

// The pair that `wanted` (either name, any case) belongs to; only for
// top-level keys of GlobalConfig.json.
std::optional<LegacyKeyPair> legacy_global_config_pair(std::string_view file_name, bool nested,
                                                       std::string_view wanted);

// As find_config_key, and for the legacy pairs: the old name spelled exactly
// wins, then case variants of the old name (accepted together only with equal
// values), then the new name likewise.
Result<std::optional<std::string>> find_config_key_with_legacy(std::string_view file_name, bool nested,
                                                               const json::Object& object,
                                                               std::string_view wanted);

// The value a stored null stands for, by file and top-level key path.
std::optional<json::Value> null_field_default(std::string_view file_name, std::string_view key_path);

// Brings a GlobalConfig.json value to the earlier edition's naming: each
// legacy pair ends up once, under its old name, after the other keys. Other
// files pass unchanged. On failure the value may be half changed and must be
// dropped.
Status collapse_legacy_keys(std::string_view file_name, json::Value& value);

// JSON equality as the configuration files need it: numbers by their written
// form, object members in any order.
bool config_values_equal(const json::Value& a, const json::Value& b);

// ---- enumerated values and window positions ----------------------------------

struct EnumEntry {
  std::int64_t number;
  std::string_view name;
};

// The enumeration of a setting, by file and key path; nothing for settings
// without one.
std::optional<std::span<const EnumEntry>> enum_table_for(std::string_view file_name, std::string_view key_path);

// Keys whose values are window positions: any key path beginning with
// "ShowWindowLocation" and "ShowMenuLocation", ignoring ASCII case.
bool is_window_position_key(std::string_view key_path);

// The canonical form of a stored enumerated value: its name (a number for
// DefaultInsertPos and ClipListExecuteMode), a window position's name. Null
// and values of settings without an enumeration come back unchanged.
Result<json::Value> normalize_enum_value(std::string_view file_name, std::string_view key_path,
                                         const json::Value& value);

// The number of a value given by name (or by number): the window position's
// index or the entry's number.
std::optional<std::int64_t> match_enum_value(std::string_view file_name, std::string_view key_path,
                                             const json::Value& value);

// ---- merges -------------------------------------------------------------------

// A loaded configuration value over the record's defaults: missing settings
// take their defaults, keys in another case or under an old name are found,
// some nulls are replaced, enumerations are normalised, and the flat list
// appearance keys of ClipConfig.json move into clipListCustomAppearance.
Result<json::Value> merge_config_with_defaults(std::string_view file_name, std::string_view key_path,
                                               const json::Value& loaded, const json::Value& defaults);

// The document a save writes: the new value merged into the stored one, so
// that keys this program does not know, stored key spellings, the numeric or
// textual form of enumerations and nulls that stand for defaults survive.
Result<json::Value> merge_config_for_write(std::string_view file_name, std::string_view key_path,
                                           const json::Value& stored, const json::Value& new_value);

// One entry of a merged list: matched with its stored partner by `id`/`Id`,
// or by position when neither list entry has an id and the lengths agree.
Result<json::Value> merge_list_entry_for_write(const json::Array& stored, const json::Array& new_list,
                                               std::string_view file_name, std::string_view key_path,
                                               std::size_t index, const json::Value& entry);

}  // namespace vantrell
