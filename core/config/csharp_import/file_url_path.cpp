#include "core/config/csharp_import/file_url_path.h"

#include <unicode/uidna.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "core/base/text.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

constexpr std::string_view kNoFileUrl = "迁移目标图片路径不是可用的绝对文件路径。";

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool is_separator(char c) { return c == '/' || c == '\\'; }
int hex_value(char c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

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

// What a URL parser does first: C0 controls and spaces at both ends go, and
// so do tabs and line breaks anywhere.
std::string preprocess(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_forbidden_host_char(char c) {
  if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  static UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* created = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? created : nullptr;
  }();
  if (idna == nullptr) return std::nullopt;
  std::string out(domain.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                                static_cast<int32_t>(out.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0 || length <= 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// One part of a dotted IPv4 address: decimal, 0x hexadecimal or 0 octal.
std::optional<std::uint64_t> ipv4_part(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] | 0x20) == 'x') {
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
  if (last.size() < 2 || last[0] != '0' || (last[1] | 0x20) != 'x') return false;
  for (char c : last.substr(2)) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

// The dotted-quad form of a host that ends in a number.
std::optional<std::string> ipv4_host(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::vector<std::uint64_t> parts;
  while (true) {
    const std::size_t dot = host.find('.');
    auto part = ipv4_part(host.substr(0, dot));
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  if (parts.size() > 4) return std::nullopt;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) return std::nullopt;
  }
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - parts.size()));
  if (parts.back() >= limit) return std::nullopt;
  std::uint64_t address = parts.back();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) address += parts[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// A host as URLs write it: lower case, international names in their ASCII
// form, IPv4 numbers dotted; nothing when it is no valid host.
std::optional<std::string> parse_host(std::string_view buffer) {
  if (buffer.starts_with('[')) {
    if (buffer.size() < 3 || !buffer.ends_with(']')) return std::nullopt;
    for (char c : buffer.substr(1, buffer.size() - 2)) {
      if (!is_hex_digit(c) && c != ':' && c != '.') return std::nullopt;
    }
    return text::ascii_lower(buffer);
  }
  std::string host = percent_decode(buffer);
  if (host.empty() || !text::is_valid_utf8(host)) return std::nullopt;
  bool ascii = true;
  for (char c : host) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    auto converted = domain_to_ascii(host);
    if (!converted) return std::nullopt;
    host = std::move(*converted);
  }
  for (char c : host) {
    if (is_forbidden_host_char(c)) return std::nullopt;
  }
  host = text::ascii_lower(host);
  if (ends_in_number(host)) return ipv4_host(host);
  return host;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || text::equals_ascii_ci(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
  const std::string lowered = text::ascii_lower(segment);
  return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

struct FileUrl {
  std::string host;
  bool localhost = false;
  std::vector<std::string> path;  // segments as written (still percent-encoded)
};

// The parts of a file URL after "file:" by the URL rules for file URLs.
std::optional<FileUrl> parse_file_url(std::string_view rest) {
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) rest = rest.substr(0, question);
  FileUrl url;
  if (rest.empty() || !is_separator(rest.front())) return std::nullopt;
  rest.remove_prefix(1);
  std::string_view path_text = rest;
  if (!rest.empty() && is_separator(rest.front())) {
    rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view buffer = rest.substr(0, end);
    if (is_windows_drive_letter(buffer)) {
      path_text = rest;
    } else {
      if (!buffer.empty()) {
        auto host = parse_host(buffer);
        if (!host) return std::nullopt;
        if (*host == "localhost") {
          url.localhost = true;
        } else {
          url.host = std::move(*host);
        }
      }
      path_text = rest.substr(end);
      if (!path_text.empty()) path_text.remove_prefix(1);
    }
  }
  std::vector<std::string_view> raw_segments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path_text.size(); ++i) {
    if (i == path_text.size() || is_separator(path_text[i])) {
      raw_segments.push_back(path_text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < raw_segments.size(); ++i) {
    const bool last = i + 1 == raw_segments.size();
    if (is_double_dot(raw_segments[i])) {
      const bool only_drive = url.path.size() == 1 && is_windows_drive_letter(url.path[0]) && url.path[0][1] == ':';
      if (!url.path.empty() && !only_drive) url.path.pop_back();
      if (last) url.path.emplace_back();
    } else if (is_single_dot(raw_segments[i])) {
      if (last) url.path.emplace_back();
    } else {
      std::string segment(raw_segments[i]);
      if (url.path.empty() && url.host.empty() && is_windows_drive_letter(segment)) segment[1] = ':';
      url.path.push_back(std::move(segment));
    }
  }
  return url;
}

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
    const std::string decoded = percent_decode(segments[i]);
    if (decoded.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    if (i > first) out += '\\';
    out += decoded;
  }
  return out;
}

bool needs_percent_encoding(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  return std::string_view("\"#<>?`{}%").find(static_cast<char>(c)) != std::string_view::npos;
}

void append_encoded_segment(std::string& out, std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (needs_percent_encoding(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

}  // namespace

std::optional<std::string> file_url_to_path(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 >= url.size() || !is_separator(url[colon + 1])) return std::nullopt;
  const std::string text = preprocess(url);
  const std::size_t scheme_end = text.find(':');
  if (scheme_end == std::string::npos || !text::equals_ascii_ci(std::string_view(text).substr(0, scheme_end), "file")) {
    return std::nullopt;
  }
  auto parsed = parse_file_url(std::string_view(text).substr(scheme_end + 1));
  if (!parsed) return std::nullopt;

  std::optional<std::string> path;
  if (!parsed->host.empty()) {
    if (parsed->path.empty() || parsed->path[0].empty() || has_encoded_separator(parsed->path[0])) return std::nullopt;
    auto rest = join_decoded(parsed->path, 0);
    if (!rest) return std::nullopt;
    path = "\\\\" + parsed->host + "\\" + *rest;
  } else {
    if (!parsed->localhost && parsed->path.size() < 2) return std::nullopt;
    if (parsed->path.empty() || !is_windows_drive_letter(parsed->path[0])) return std::nullopt;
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
  std::string url = "file://";
  if (parsed.kind == platform::WindowsPathKind::Drive && parsed.has_root) {
    url += '/';
    url += parsed.drive;
    url += ':';
  } else if (parsed.kind == platform::WindowsPathKind::Unc && !parsed.server.empty() && !parsed.share.empty()) {
    auto host = parse_host(parsed.server);
    if (!host || *host == "localhost") return fail(Error::other(std::string(kNoFileUrl)));
    url += *host;
    url += '/';
    append_encoded_segment(url, parsed.share);
  } else {
    return fail(Error::other(std::string(kNoFileUrl)));
  }
  for (const std::string& segment : parsed.segments) {
    url += '/';
    append_encoded_segment(url, segment);
  }
  if (parsed.segments.empty() || parsed.trailing_separator) url += '/';
  return url;
}

}  // namespace vantrell
