#include "core/storage_core/resources/resource_url.h"

#include <optional>

#include "core/base/text.h"
#include "core/base/url.h"
#include "core/storage_core/resources/resource_error.h"

namespace vantrell {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<std::string> file_url_to_local_path(std::string_view locator) {
  if (!text::starts_with_ascii_ci(locator, "file:")) return resource_fail(resource_code::kInvalidUrl);
  std::string_view after_colon = locator.substr(5);
  if (after_colon.empty() || !url::is_path_separator(after_colon.front())) {
    return resource_fail(resource_code::kRelativeFileUrlRefused);
  }
  // Traversal is refused on the text as written, before any decoding could
  // hide it.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= after_colon.size(); ++i) {
    if (i == after_colon.size() || url::is_path_separator(after_colon[i])) {
      if (after_colon.substr(start, i - start) == "..") {
        return resource_fail(resource_code::kRelativeTraversalRefused);
      }
      start = i + 1;
    }
  }
  if (text::ascii_lower(after_colon).find("%2e") != std::string::npos) {
    return resource_fail(resource_code::kRelativeTraversalRefused);
  }

  auto parsed = url::parse_file_url(locator);
  if (!parsed) return resource_fail(resource_code::kInvalidUrl);
  if (!parsed->host.empty() || parsed->has_query || parsed->has_fragment) {
    return resource_fail(resource_code::kNetworkResourceRefused);
  }

  // To a local path: a drive in the first segment, the others decoded.
  if (parsed->path.empty() || !url::is_windows_drive_letter(parsed->path.front())) {
    return resource_fail(resource_code::kInvalidUrl);
  }
  std::string path = parsed->path.front();
  for (std::size_t i = 1; i < parsed->path.size(); ++i) {
    path += '\\';
    path += url::percent_decode(parsed->path[i]);
  }
  if (!text::is_valid_utf8(path)) return resource_fail(resource_code::kPathEncoding);
  return path;
}

bool is_remote_page_url(std::string_view raw) {
  const std::string input = url::clean_input(raw);
  const std::optional<std::string> scheme = url::scheme_of(input);
  if (!scheme) return false;
  std::string_view rest = std::string_view(input).substr(scheme->size() + 1);
  const bool special = scheme == "http" || scheme == "https" || scheme == "ftp";
  if (!special && scheme != "ftps") return false;

  // The authority: special schemes skip any run of slashes and take both
  // separators; others have one only after "//".
  if (special) {
    while (!rest.empty() && url::is_path_separator(rest.front())) rest.remove_prefix(1);
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
  } else {
    return true;  // an opaque or plain path always parses
  }
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#' &&
         !(special && rest[end] == '\\')) {
    ++end;
  }
  std::string_view authority = rest.substr(0, end);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::size_t port_colon = authority.rfind(':');
  if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
    std::string_view port = authority.substr(port_colon + 1);
    host = authority.substr(0, port_colon);
    if (port.size() > 5) return false;
    for (char c : port) {
      if (!is_ascii_digit(c)) return false;
    }
    if (!port.empty() && std::stoi(std::string(port)) > 65535) return false;
  }
  if (host.empty()) return !special;
  return url::parse_host(host).has_value();
}

}  // namespace vantrell
