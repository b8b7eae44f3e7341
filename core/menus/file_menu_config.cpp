#include "core/menus/file_menu_config.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/config/config_readers.h"
#include "core/json/json_record.h"
#include "core/settings/persisted_file_menu.h"

namespace vantrell {

namespace {

constexpr std::string_view kVersionKey = "KorvCustomPathsVersion";
constexpr std::string_view kOpenedKey = "KorvOpenedFolders";

Result<std::vector<std::string>> string_list(const json::Value& value, std::string_view what) {
  const json::Array* array = value.as_array();
  if (!array) return fail(Error::json(std::string(what) + ": expected an array of strings"));
  std::vector<std::string> out;
  out.reserve(array->size());
  for (const json::Value& item : *array) {
    const std::string* s = item.as_string();
    if (!s) return fail(Error::json(std::string(what) + ": expected a string"));
    out.push_back(*s);
  }
  return out;
}

struct Stored {
  FileMenuSettings settings;
  std::uint32_t version = 0;
  std::vector<std::string> opened;
};

Result<Stored> decode_persisted(const json::Value& merged) {
  if (!merged.is_object()) return fail(Error::json("expected an object"));
  Stored out;
  VANTRELL_ASSIGN_OR_RETURN(auto settings, json::from_value<FileMenuSettings>(merged));
  out.settings = std::move(settings);
  const json::Object& object = *merged.as_object();
  if (const json::Value* version = object.find(kVersionKey)) {
    const std::string* literal = version->number_text();
    const std::uint64_t number =
        literal && json::is_integer_literal(*literal) ? json::parse_u64_literal(*literal).value_or(~0ull) : ~0ull;
    if (number > std::numeric_limits<std::uint32_t>::max()) {
      return fail(Error::json(std::string(kVersionKey) + ": expected an unsigned 32-bit integer"));
    }
    out.version = static_cast<std::uint32_t>(number);
  }
  if (const json::Value* opened = object.find(kOpenedKey); opened && !opened->is_null()) {
    VANTRELL_ASSIGN_OR_RETURN(auto folders, string_list(*opened, kOpenedKey));
    out.opened = std::move(folders);
  }
  return out;
}

json::Value default_persisted_value() {
  PersistedFileMenu defaults;
  defaults.korv_custom_paths_version = 0;
  return persisted_file_menu_to_value(defaults);
}

// The legacy file: {"lines": [...], "openedFolders": [...]} or [lines, opened].
Result<FileMenuPaths> decode_legacy(const json::Value& merged) {
  FileMenuPaths out;
  if (const json::Array* pair = merged.as_array()) {
    if (pair->size() != 2) return fail(Error::json("expected an array of two lists"));
    VANTRELL_ASSIGN_OR_RETURN(auto lines, string_list((*pair)[0], "lines"));
    VANTRELL_ASSIGN_OR_RETURN(auto opened, string_list((*pair)[1], "openedFolders"));
    out.lines = std::move(lines);
    out.opened_folders = std::move(opened);
    return out;
  }
  const json::Object* object = merged.as_object();
  if (!object) return fail(Error::json("expected an object or an array of two lists"));
  if (const json::Value* lines = object->find("lines"); lines && !lines->is_null()) {
    VANTRELL_ASSIGN_OR_RETURN(auto list, string_list(*lines, "lines"));
    out.lines = std::move(list);
  }
  if (const json::Value* opened = object->find("openedFolders"); opened && !opened->is_null()) {
    VANTRELL_ASSIGN_OR_RETURN(auto list, string_list(*opened, "openedFolders"));
    out.opened_folders = std::move(list);
  }
  return out;
}

}  // namespace

std::vector<std::string> retain_trimmed_lines(std::vector<std::string> lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (std::string& line : lines) {
    const std::string_view trimmed = text::trim(line);
    if (!trimmed.empty()) out.emplace_back(trimmed);
  }
  return out;
}

std::vector<std::string> split_files_text(std::string_view files) {
  std::vector<std::string> out;
  if (files.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = files.find('\n', start);
    std::string_view line = files.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    out.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::string join_crlf(const std::vector<std::string>& lines) { return text::join(lines, "\r\n"); }

Result<FileMenuConfig> load_file_menu_config(const ConfigIo& io, std::string_view config_path,
                                             std::string_view legacy_path) {
  Stored stored;
  VANTRELL_ASSIGN_OR_RETURN(auto merged, read_config_over_defaults(io.fs, config_path, default_persisted_value()));
  if (merged) {
    auto decoded = decode_persisted(*merged);
    if (!decoded) return fail(incompatible_config_error(config_path, decoded.error()));
    stored = std::move(*decoded);
  }
  if (stored.version > 1) {
    return fail(Error::other("Unsupported file-menu storage version: " + std::to_string(stored.version)));
  }

  FileMenuConfig config;
  config.settings = std::move(stored.settings);
  config.paths.lines = retain_trimmed_lines(split_files_text(config.settings.files));
  config.paths.opened_folders = std::move(stored.opened);

  if (stored.version == 0) {
    json::Object empty_paths;
    empty_paths.push_back("lines", json::Value(json::Array{}));
    empty_paths.push_back("openedFolders", json::Value(json::Array{}));
    VANTRELL_ASSIGN_OR_RETURN(auto legacy,
                              read_config_over_defaults(io.fs, legacy_path, json::Value(std::move(empty_paths))));
    if (legacy) {
      auto paths = decode_legacy(*legacy);
      if (!paths) return fail(incompatible_config_error(legacy_path, paths.error()));
      config.paths = std::move(*paths);
    }
    VANTRELL_TRY(save_file_menu_config(io, config.paths, config.settings, config_path));
  }
  config.settings.files = join_crlf(config.paths.lines);
  return config;
}

Status save_file_menu_config(const ConfigIo& io, const FileMenuPaths& paths, const FileMenuSettings& settings,
                             std::string_view config_path) {
  PersistedFileMenu persisted;
  persisted.settings = settings;
  persisted.settings.files = join_crlf(paths.lines);
  persisted.korv_custom_paths_version = 1;
  persisted.korv_opened_folders = paths.opened_folders;
  const ConfigFileEntry entry{std::string(config_path), persisted_file_menu_to_value(persisted)};
  return update_config_files(io, std::span(&entry, 1));
}

}  // namespace vantrell
