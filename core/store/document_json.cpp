#include "core/store/document_json.h"

#include <vector>

#include "core/base/hex.h"
#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string_view component = path.substr(start, i - start);
    if (!component.empty() && component != ".") components.push_back(component);
    start = i + 1;
  }
  return components;
}

bool ends_with_separator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string join_windows_path(std::string_view base, std::string_view path) {
  const platform::WindowsPath parsed = platform::parse_windows_path(path);
  switch (parsed.kind) {
    case platform::WindowsPathKind::Relative:
      break;
    case platform::WindowsPathKind::RootRelative:
      // "\name" keeps the base's drive or share and replaces the rest.
      return platform::windows_path_prefix(platform::parse_windows_path(base)) + std::string(path);
    default:
      return std::string(path);
  }
  std::string joined(base);
  if (!joined.empty() && !ends_with_separator(joined)) joined += '\\';
  joined += path;
  return joined;
}

}  // namespace

Result<json::Value> parse_document_json(std::string_view text) {
  auto value = json::json_from_slice(text);
  if (!value) return fail(json_store_error(value.error()));
  return std::move(*value);
}

Error json_store_error(const Error& json_error) { return Error::sqlite(json_error.message); }

std::string document_json_text(const json::Value& value) { return json::json_to_vec(value); }

std::string document_revision(std::string_view data, std::optional<std::string_view> token) {
  Sha256Hasher hasher;
  if (token) hasher.update(*token);
  const std::uint8_t separator = 0;
  hasher.update(std::span(&separator, 1));
  hasher.update(data);
  const Sha256Digest digest = hasher.finalize();
  return to_hex(digest);
}

std::optional<std::string> resolve_image_path(const std::optional<std::string>& path, std::string_view image_folder) {
  if (!path || platform::is_absolute_windows_path(*path)) return path;
  return text::sanitize_utf8(join_windows_path(image_folder, *path));
}

bool same_path_components(std::string_view a, std::string_view b) { return path_components(a) == path_components(b); }

}  // namespace vantrell
