#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/config/json_members.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::array<std::string_view, 12> kCompatFiles = {
    "ClipConfig.json",     "UserConfig.json",       "PanelConfig.json",      "FavorConfig.json",
    "GlobalConfig.json",   "GlobalHotkeys.json",    "FileMenuConfig.json",   "TextActionData.json",
    "user_favorMenu.json", "ClipFilterConfig.json", "QuickPasteConfig.json", "GlobalMenuConfig.json",
};

bool file_is(std::string_view file_name, std::string_view wanted) { return text::equals_ascii_ci(file_name, wanted); }

// Old spellings that count as another key, per file (folded forms).
struct KeyAlias {
  std::string_view file;
  std::string_view key;
  std::string_view counts_as;
};

constexpr std::array<KeyAlias, 6> kKeyAliases = {{
    {"clipconfig.json", "textprocessexpresstion", "textprocessexpression"},
    {"globalconfig.json", "fontforeground", "fontforegroundcolor"},
    {"globalconfig.json", "windowbackground", "windowbackgroundcolor"},
    {"globalconfig.json", "windowbackgroundimage", "windowbackgroundimagepath"},
    {"globalconfig.json", "hotkeycliptoggle", "hotkeyshowclipboard"},
    {"globalhotkeys.json", "hotkeycliptoggle", "hotkeyshowclipboard"},
}};

constexpr std::array<LegacyKeyPair, 3> kLegacyPairs = {{
    {"WindowBackground", "WindowBackgroundColor"},
    {"FontForeground", "FontForegroundColor"},
    {"WindowBackgroundImage", "WindowBackgroundImagePath"},
}};

Error duplicate_key_error(std::string_view key) {
  return Error::other("配置字段 " + std::string(key) + " 有重复新旧/大小写名称。");
}

// Every key of `object` equal to `name` ignoring ASCII case, in order.
std::vector<const json::Member*> case_variants(const json::Object& object, std::string_view name) {
  std::vector<const json::Member*> out;
  for (const json::Member& m : object) {
    if (text::equals_ascii_ci(m.key, name)) out.push_back(&m);
  }
  return out;
}

// The first variant when every variant holds the same value.
Result<std::optional<std::string>> agreeing_variant(const std::vector<const json::Member*>& variants,
                                                    std::string_view wanted) {
  for (const json::Member* m : variants) {
    if (!config_values_equal(m->value, variants.front()->value)) return fail(duplicate_key_error(wanted));
  }
  return variants.front()->key;
}

}  // namespace

std::string config_file_name(std::string_view path) {
  if (!text::is_valid_utf8(path)) return {};
  platform::WindowsPath parsed = platform::parse_windows_path(path);
  std::vector<std::string>& segments = parsed.segments;
  while (!segments.empty() && segments.back() == ".") segments.pop_back();
  if (segments.empty() || segments.back() == ".." || segments.back().empty()) return {};
  return segments.back();
}

bool is_compat_config_file(std::string_view path) {
  std::string name = config_file_name(path);
  if (name.empty()) return false;
  return std::any_of(kCompatFiles.begin(), kCompatFiles.end(),
                     [&](std::string_view f) { return text::equals_ascii_ci(name, f); });
}

std::string canonical_config_key(std::string_view file_name, std::string_view key) {
  std::string folded = text::ascii_lower(key);
  std::string file = text::ascii_lower(file_name);
  for (const KeyAlias& alias : kKeyAliases) {
    if (file == alias.file && folded == alias.key) return std::string(alias.counts_as);
  }
  return folded;
}

Result<const json::Value*> check_config_object(const json::Value& value, std::string_view name) {
  const json::Object* object = value.as_object();
  if (!object) return fail(Error::other("配置必须是 JSON 对象。"));
  const json::Value* found = nullptr;
  for (const json::Member& m : *object) {
    if (!text::equals_ascii_ci(m.key, name)) continue;
    if (found) return fail(Error::other("配置字段 " + std::string(name) + " 有重复大小写名称。"));
    found = &m.value;
  }
  return found;
}

Result<std::optional<std::string>> find_config_key(std::string_view file_name, const json::Object& object,
                                                   std::string_view wanted) {
  const std::string canonical = canonical_config_key(file_name, wanted);
  std::optional<std::string> found;
  for (const json::Member& m : object) {
    if (canonical_config_key(file_name, m.key) != canonical) continue;
    if (found) return fail(duplicate_key_error(wanted));
    found = m.key;
  }
  return found;
}

std::optional<LegacyKeyPair> legacy_global_config_pair(std::string_view file_name, bool nested,
                                                       std::string_view wanted) {
  if (nested || !file_is(file_name, "GlobalConfig.json")) return std::nullopt;
  const std::string canonical = canonical_config_key(file_name, wanted);
  for (const LegacyKeyPair& pair : kLegacyPairs) {
    if (canonical == canonical_config_key(file_name, pair.new_name)) return pair;
  }
  return std::nullopt;
}

Result<std::optional<std::string>> find_config_key_with_legacy(std::string_view file_name, bool nested,
                                                               const json::Object& object,
                                                               std::string_view wanted) {
  std::optional<LegacyKeyPair> pair = legacy_global_config_pair(file_name, nested, wanted);
  if (!pair) return find_config_key(file_name, object, wanted);
  for (std::string_view name : {pair->old_name, pair->new_name}) {
    if (object.contains(name)) return std::string(name);
    std::vector<const json::Member*> variants = case_variants(object, name);
    if (!variants.empty()) return agreeing_variant(variants, wanted);
  }
  return std::optional<std::string>{};
}

std::optional<json::Value> null_field_default(std::string_view file_name, std::string_view key_path) {
  const std::string key = canonical_config_key(file_name, key_path);
  if (file_is(file_name, "ClipConfig.json")) {
    static constexpr std::array<std::string_view, 5> kEmptyText = {
        "blacklist", "fontfamilystring", "clipchangedactionid", "textprocessexpression", "useshiftinserttopasteproc"};
    if (std::find(kEmptyText.begin(), kEmptyText.end(), key) != kEmptyText.end()) return json::Value("");
    return std::nullopt;
  }
  if (file_is(file_name, "GlobalConfig.json")) {
    if (key == "uithememode") return json::Value("Auto");
    if (key == "fontforegroundcolor") return json::Value("#FF000000");
    if (key == "windowbackgroundcolor") return json::Value("#FFFFFFFF");
    if (key == "windowbackgroundblend") return json::Value(70);
    if (key == "windowbackgroundimagepath" || key == "hotkeyquickpaste" || key == "hotkeysupermenu") {
      return json::Value("");
    }
    if (key == "windowbackgroundfrostedglass" || key == "launchatstartup") return json::Value(true);
    if (key == "runasadministrator") return json::Value(false);
    if (key == "hotkeyshowclipboard") return json::Value("Ctrl+Oem3");
    if (key == "hotkeyfavortoggle") return json::Value("Ctrl+Shift+Oem3");
    return std::nullopt;
  }
  if (file_is(file_name, "FileMenuConfig.json") && key == "files") return json::Value("");
  return std::nullopt;
}

Status collapse_legacy_keys(std::string_view file_name, json::Value& value) {
  if (!file_is(file_name, "GlobalConfig.json")) return {};
  json::Object* object = value.as_object();
  if (!object) return fail(Error::other("GlobalConfig 必须是对象。"));
  for (const LegacyKeyPair& pair : kLegacyPairs) {
    VANTRELL_ASSIGN_OR_RETURN(auto found, find_config_key_with_legacy(file_name, false, *object, pair.old_name));
    if (!found) continue;
    json::Value kept = *config_detail::first_value(*object, *found);
    const std::string canonical = canonical_config_key(file_name, pair.old_name);
    std::erase_if(object->members(),
                  [&](const json::Member& m) { return canonical_config_key(file_name, m.key) == canonical; });
    object->push_back(std::string(pair.old_name), std::move(kept));
  }
  return {};
}

bool config_values_equal(const json::Value& a, const json::Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case json::Kind::Array: {
      const json::Array& x = *a.as_array();
      const json::Array& y = *b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!config_values_equal(x[i], y[i])) return false;
      }
      return true;
    }
    case json::Kind::Object: {
      const json::Object& x = *a.as_object();
      const json::Object& y = *b.as_object();
      if (x.size() != y.size()) return false;
      for (const json::Member& m : x) {
        const json::Value* other = y.find(m.key);
        if (!other || !config_values_equal(*x.find(m.key), *other)) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

}  // namespace vantrell
