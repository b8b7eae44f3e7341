#include "core/model/file_url_path.h"

#include <vector>

#include "core/base/text.h"
#include "core/base/url.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

constexpr std::string_view kNoFileUrl = "迁移目标图片路径不是可用的绝对文件路径。";

bool has_encoded_separator(std::string_view segment) {
  const std::string lowered = text::ascii_lower(segment);
  return lowered.find("%2f") != std::string::npos || lowered.find("%5c") != std::string::npos ||
         lowered.find("%00") != std::string::npos;
}

// Segments decoded and joined with backslashes; nothing when one decodes to
// a separator or NUL.
std::optional<std::string> join_decoded(const std::vector<std::string>& segments, std::size_t first) {
  std::string out;
  for (std::size_t i = first; i < segments.size(); ++i) {
    const std::string decoded = url::percent_decode(segments[i]);
    if (decoded.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    if (i > first) out += '\\';
    out += decoded;
  }
  return out;
}

}  // namespace

std::optional<std::string> file_url_to_path(std::string_view input) {
  const std::size_t colon = input.find(':');
  if (colon == std::string_view::npos || colon + 1 >= input.size() || !url::is_path_separator(input[colon + 1])) {
    return std::nullopt;
  }
  auto parsed = url::parse_file_url(input);
  if (!parsed) return std::nullopt;

  std::optional<std::string> path;
  if (!parsed->host.empty()) {
    if (parsed->path.empty() || parsed->path[0].empty() || has_encoded_separator(parsed->path[0])) return std::nullopt;
    auto rest = join_decoded(parsed->path, 0);
    if (!rest) return std::nullopt;
    path = "\\\\" + parsed->host + "\\" + *rest;
  } else {
    if (!parsed->localhost && parsed->path.size() < 2) return std::nullopt;
    if (parsed->path.empty() || !url::is_windows_drive_letter(parsed->path[0])) return std::nullopt;
    auto rest = join_decoded(parsed->path, 1);
    if (!rest) return std::nullopt;
    path = parsed->path[0].substr(0, 2) + "\\" + *rest;
  }
  if (!platform::is_absolute_windows_path(*path) || !text::is_valid_utf8(*path) ||
      path->find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return path;
}

Result<std::string> file_url_for_path(std::string_view path) {
  std::string plain;
  if (path.starts_with("\\\\?\\") && text::starts_with_ascii_ci(path.substr(4), "UNC\\")) {
    plain = "\\\\" + std::string(path.substr(8));
  } else if (path.starts_with("\\\\?\\")) {
    plain = std::string(path.substr(4));
  } else {
    plain = std::string(path);
  }
  const platform::WindowsPath parsed = platform::parse_windows_path(plain);
  std::string out = "file://";
  if (parsed.kind == platform::WindowsPathKind::Drive && parsed.has_root) {
    out += '/';
    out += parsed.drive;
    out += ':';
  } else if (parsed.kind == platform::WindowsPathKind::Unc && !parsed.server.empty() && !parsed.share.empty()) {
    auto host = url::parse_host(parsed.server);
    if (!host || *host == "localhost") return fail(Error::other(std::string(kNoFileUrl)));
    out += *host;
    out += '/';
    out += url::percent_encode_segment(parsed.share);
  } else {
    return fail(Error::other(std::string(kNoFileUrl)));
  }
  for (const std::string& segment : parsed.segments) {
    out += '/';
    out += url::percent_encode_segment(segment);
  }
  if (parsed.segments.empty() || parsed.trailing_separator) out += '/';
  return out;
}

}  // namespace vantrell
