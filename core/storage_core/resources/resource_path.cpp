#include "core/storage_core/resources/resource_path.h"

#include <array>

#include "core/base/text.h"
#include "core/storage_core/resources/resource_error.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

using platform::WindowsPathKind;

bool is_drive_root_prefix(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

// The components strip_resource_prefix compares: "C:", "\", then segments.
std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> out;
  if (is_drive_root_prefix(path)) {
    out.push_back(path.substr(0, 2));
    out.push_back(path.substr(2, 1));
    path.remove_prefix(3);
  }
  while (!path.empty()) {
    std::size_t end = path.find('\\');
    std::string_view segment = path.substr(0, end);
    if (!segment.empty()) out.push_back(segment);
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return out;
}

// The names Windows opens as devices whatever folder they are in: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, and COM or LPT with a digit 0-9 or a
// superscript one, two or three.
bool is_device_name(std::string_view segment) {
  std::string stem(segment.substr(0, segment.find('.')));
  for (char& c : stem) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == name) return true;
  }
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) return false;
  const std::string_view digit = std::string_view(stem).substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return digit == "\u00b9" || digit == "\u00b2" || digit == "\u00b3";
}

Result<std::string> join_checked(std::string prefix, const std::vector<std::string>& segments) {
  bool need_separator = !prefix.empty() && !prefix.ends_with('\\');
  for (const auto& segment : segments) {
    VANTRELL_TRY(check_resource_path_component(segment));
    if (need_separator) prefix += '\\';
    prefix += segment;
    need_separator = true;
  }
  return prefix;
}

}  // namespace

Status check_resource_path_component(std::string_view segment) {
  if (!text::is_valid_utf8(segment)) return resource_fail(resource_code::kPathEncoding);
  if (segment.empty() || segment.back() == ' ' || segment.back() == '.') {
    return resource_fail(resource_code::kInvalidPathComponent);
  }
  std::size_t pos = 0;
  while (pos < segment.size()) {
    char32_t c = *text::decode_utf8_at(segment, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return resource_fail(resource_code::kInvalidPathComponent);
    switch (c) {
      // A separator inside a segment can only come from a verbatim path,
      // where Windows takes it as a name character; in the normalised form
      // it would become a separator that containment tests never saw.
      case '/': case '\\':
      case '<': case '>': case ':': case '"': case '|': case '?': case '*':
        return resource_fail(resource_code::kInvalidPathComponent);
      default: break;
    }
  }
  if (is_device_name(segment)) return resource_fail(resource_code::kDeviceNameRefused);
  return {};
}

Result<std::string> normalize_absolute_resource_path(std::string_view path) {
  if (!platform::is_absolute_windows_path(path)) return resource_fail(resource_code::kAbsolutePathRequired);
  platform::WindowsPath parsed = platform::parse_windows_path(path);
  if (parsed.kind != WindowsPathKind::Drive && parsed.kind != WindowsPathKind::VerbatimDrive) {
    return resource_fail(resource_code::kNetworkOrDeviceRefused);
  }
  const bool verbatim = parsed.is_verbatim();
  std::vector<std::string> segments;
  segments.reserve(parsed.segments.size());
  for (auto& segment : parsed.segments) {
    if (segment == ".." || (segment == "." && verbatim)) {
      return resource_fail(resource_code::kTraversalOrDeviceRefused);
    }
    if (segment == ".") continue;
    segments.push_back(std::move(segment));
  }
  const char drive = parsed.drive >= 'a' && parsed.drive <= 'z' ? static_cast<char>(parsed.drive - 'a' + 'A')
                                                                : parsed.drive;
  return join_checked(std::string{drive, ':', '\\'}, segments);
}

Result<std::string> normalize_relative_resource_path(std::string_view path) {
  platform::WindowsPath parsed = platform::parse_windows_path(path);
  if (parsed.kind != WindowsPathKind::Relative) return resource_fail(resource_code::kRelativeTraversalRefused);
  std::vector<std::string> segments;
  segments.reserve(parsed.segments.size());
  for (std::size_t i = 0; i < parsed.segments.size(); ++i) {
    auto& segment = parsed.segments[i];
    // A "." survives only at the start; elsewhere it names nothing.
    if (segment == ".." || (segment == "." && i == 0)) {
      return resource_fail(resource_code::kRelativeTraversalRefused);
    }
    if (segment == ".") continue;
    segments.push_back(std::move(segment));
  }
  if (segments.empty()) return resource_fail(resource_code::kEmptyPath);
  return join_checked(std::string(), segments);
}

Result<std::string> check_resource_file_name(std::string_view name) {
  auto relative = normalize_relative_resource_path(name);
  if (!relative) return relative;
  if (relative->find('\\') != std::string::npos) return resource_fail(resource_code::kFilenameRequired);
  return relative;
}

std::optional<std::string> strip_resource_prefix(std::string_view path, std::string_view base) {
  auto path_parts = components_of(path);
  auto base_parts = components_of(base);
  if (path_parts.size() < base_parts.size()) return std::nullopt;
  for (std::size_t i = 0; i < base_parts.size(); ++i) {
    if (!text::equals_ascii_ci(path_parts[i], base_parts[i])) return std::nullopt;
  }
  std::string remainder;
  for (std::size_t i = base_parts.size(); i < path_parts.size(); ++i) {
    if (!remainder.empty()) remainder += '\\';
    remainder += path_parts[i];
  }
  return remainder;
}

bool resource_path_contains(std::string_view base, std::string_view path) {
  return strip_resource_prefix(path, base).has_value();
}

bool same_resource_place(std::string_view a, std::string_view b) {
  auto remainder = strip_resource_prefix(a, b);
  return remainder && remainder->empty();
}

Status check_cloud_resource_path(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string segment = text::ascii_lower(path.substr(start, end - start));
    if (segment.starts_with("onedrive") || segment == "dropbox" || segment.starts_with("icloud")) {
      return resource_fail(resource_code::kCloudRefused);
    }
    start = end + 1;
  }
  return {};
}

std::string join_resource_path(std::string_view base, std::string_view relative) {
  std::string out(base);
  if (relative.empty()) return out;
  if (!out.empty() && !out.ends_with('\\')) out += '\\';
  out += relative;
  return out;
}

std::vector<std::string_view> resource_path_segments(std::string_view path) {
  auto parts = components_of(path);
  if (is_drive_root_prefix(path)) parts.erase(parts.begin(), parts.begin() + 2);
  return parts;
}

std::optional<std::string> resource_parent_path(std::string_view path) {
  if (!is_drive_root_prefix(path)) return std::nullopt;
  auto segments = resource_path_segments(path);
  if (segments.empty()) return std::nullopt;
  std::size_t cut = path.rfind('\\');
  if (cut == 2) return std::string(path.substr(0, 3));
  return std::string(path.substr(0, cut));
}

}  // namespace vantrell
