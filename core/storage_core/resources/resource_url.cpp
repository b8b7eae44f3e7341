#include "core/storage_core/resources/resource_url.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/base/text.h"
#include "core/storage_core/resources/resource_error.h"

namespace vantrell {
namespace {

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// What a URL parser does first: leading and trailing C0 controls and spaces
// go, and so do tabs and line breaks anywhere.
std::string preprocess(std::string_view input) {
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && is_hex_digit(s[i + 1]) && is_hex_digit(s[i + 2])) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_forbidden_domain_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u == 0x7F) return true;
  switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// One part of a dotted IPv4 address: decimal, 0x hexadecimal or 0 octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value, base);
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

bool ends_in_number(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  const std::size_t dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_ascii_digit(c);
  if (digits) return true;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    for (char c : last.substr(2)) {
      if (!is_hex_digit(c)) return false;
    }
    return true;
  }
  return false;
}

bool valid_ipv4(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::vector<std::uint64_t> parts;
  while (true) {
    std::size_t dot = host.find('.');
    auto number = ipv4_number(host.substr(0, dot));
    if (!number) return false;
    parts.push_back(*number);
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  if (parts.size() > 4) return false;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) return false;
  }
  std::uint64_t limit = std::uint64_t{1} << (8 * (5 - parts.size()));
  return parts.back() < limit;
}

// The host of a URL with an authority, lower-cased; nothing when it does
// not parse.
std::optional<std::string> parse_host(std::string_view buffer) {
  std::string host = percent_decode(buffer);
  if (!text::is_valid_utf8(host)) return std::nullopt;
  if (host.starts_with('[')) {
    if (host.size() < 3 || !host.ends_with(']')) return std::nullopt;
    for (char c : std::string_view(host).substr(1, host.size() - 2)) {
      if (!is_hex_digit(c) && c != ':' && c != '.') return std::nullopt;
    }
    return text::ascii_lower(host);
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (is_forbidden_domain_char(c)) return std::nullopt;
  }
  host = text::ascii_lower(host);
  if (ends_in_number(host) && !valid_ipv4(host)) return std::nullopt;
  return host;
}

struct FileUrl {
  std::string host;
  std::vector<std::string> path;
  bool has_query = false;
  bool has_fragment = false;
};

// A file URL by the WHATWG rules (no base URL). `rest` is what follows
// "file:".
std::optional<FileUrl> parse_file_url(std::string_view rest) {
  FileUrl url;
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.has_fragment = true;
    rest = rest.substr(0, hash);
  }
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.has_query = true;
    rest = rest.substr(0, question);
  }
  if (rest.empty() || !is_separator(rest.front())) return std::nullopt;
  rest.remove_prefix(1);
  std::string_view path_text = rest;
  if (!rest.empty() && is_separator(rest.front())) {
    rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    std::string_view buffer = rest.substr(0, end);
    if (is_windows_drive_letter(buffer)) {
      path_text = rest;  // the "host" is the path's drive
    } else {
      if (!buffer.empty()) {
        auto host = parse_host(buffer);
        if (!host) return std::nullopt;
        url.host = *host == "localhost" ? std::string() : *host;
      }
      path_text = rest.substr(end);
      if (!path_text.empty()) path_text.remove_prefix(1);
    }
  }
  // Path state: pieces between separators; "." pieces vanish (leaving an
  // empty last segment), ".." removes the previous one but never a drive.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path_text.size(); ++i) {
    if (i == path_text.size() || is_separator(path_text[i])) {
      pieces.push_back(path_text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    std::string lowered = text::ascii_lower(pieces[i]);
    const bool single_dot = lowered == "." || lowered == "%2e";
    const bool double_dot = lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
    if (double_dot) {
      bool only_drive = url.path.size() == 1 && url.path[0].size() == 2 && is_ascii_alpha(url.path[0][0]) &&
                        url.path[0][1] == ':';
      if (!url.path.empty() && !only_drive) url.path.pop_back();
      if (last) url.path.emplace_back();
    } else if (single_dot) {
      if (last) url.path.emplace_back();
    } else {
      std::string segment(pieces[i]);
      if (url.path.empty() && is_windows_drive_letter(segment)) segment[1] = ':';
      url.path.push_back(std::move(segment));
    }
  }
  return url;
}

}  // namespace

Result<std::string> file_url_to_local_path(std::string_view locator) {
  std::string_view after_colon = locator.substr(5);
  if (after_colon.empty() || !is_separator(after_colon.front())) {
    return resource_fail(resource_code::kRelativeFileUrlRefused);
  }
  // Traversal is refused on the text as written, before any decoding could
  // hide it.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= after_colon.size(); ++i) {
    if (i == after_colon.size() || is_separator(after_colon[i])) {
      if (after_colon.substr(start, i - start) == "..") {
        return resource_fail(resource_code::kRelativeTraversalRefused);
      }
      start = i + 1;
    }
  }
  if (text::ascii_lower(after_colon).find("%2e") != std::string::npos) {
    return resource_fail(resource_code::kRelativeTraversalRefused);
  }

  std::string input = preprocess(locator);
  if (input.size() < 5 || !text::equals_ascii_ci(std::string_view(input).substr(0, 5), "file:")) {
    return resource_fail(resource_code::kInvalidUrl);
  }
  auto url = parse_file_url(std::string_view(input).substr(5));
  if (!url) return resource_fail(resource_code::kInvalidUrl);
  if (!url->host.empty() || url->has_query || url->has_fragment) {
    return resource_fail(resource_code::kNetworkResourceRefused);
  }

  // To a local path: a drive in the first segment, the others decoded.
  if (url->path.empty()) return resource_fail(resource_code::kInvalidUrl);
  const std::string& drive = url->path.front();
  if (drive.size() != 2 || !is_ascii_alpha(drive[0]) || (drive[1] != ':' && drive[1] != '|')) {
    return resource_fail(resource_code::kInvalidUrl);
  }
  std::string path = drive;
  for (std::size_t i = 1; i < url->path.size(); ++i) {
    path += '\\';
    path += percent_decode(url->path[i]);
  }
  if (!text::is_valid_utf8(path)) return resource_fail(resource_code::kPathEncoding);
  return path;
}

bool is_remote_page_url(std::string_view raw) {
  std::string input = preprocess(raw);
  std::string_view s = input;
  if (s.empty() || !is_ascii_alpha(s.front())) return false;
  std::size_t colon = 1;
  while (colon < s.size() && (is_ascii_alpha(s[colon]) || is_ascii_digit(s[colon]) || s[colon] == '+' ||
                              s[colon] == '-' || s[colon] == '.')) {
    ++colon;
  }
  if (colon >= s.size() || s[colon] != ':') return false;
  std::string scheme = text::ascii_lower(s.substr(0, colon));
  std::string_view rest = s.substr(colon + 1);
  const bool special = scheme == "http" || scheme == "https" || scheme == "ftp";
  if (!special && scheme != "ftps") return false;

  // The authority: special schemes skip any run of slashes and take both
  // separators; others have one only after "//".
  if (special) {
    while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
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
  return parse_host(host).has_value();
}

}  // namespace vantrell
