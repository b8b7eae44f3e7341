#include "core/base/url.h"

#include <unicode/uidna.h>

#include <charconv>
#include <cstdint>

#include "core/base/text.h"

namespace vantrell::url {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
int hex_value(char c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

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

// Whether the host's last label (a trailing dot aside) is a number, which
// makes the whole host an IPv4 address or nothing.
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

}  // namespace

bool is_single_dot(std::string_view segment) { return segment == "." || text::equals_ascii_ci(segment, "%2e"); }

bool is_double_dot(std::string_view segment) {
  const std::string lowered = text::ascii_lower(segment);
  return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

std::string clean_input(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::optional<std::string> scheme_of(std::string_view input) {
  if (input.empty() || !is_ascii_alpha(input.front())) return std::nullopt;
  std::size_t colon = 1;
  while (colon < input.size() && (is_ascii_alpha(input[colon]) || is_ascii_digit(input[colon]) ||
                                  input[colon] == '+' || input[colon] == '-' || input[colon] == '.')) {
    ++colon;
  }
  if (colon >= input.size() || input[colon] != ':') return std::nullopt;
  return text::ascii_lower(input.substr(0, colon));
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

std::string percent_encode_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || std::string_view("\"#<>?`{}%").find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> parse_host(std::string_view input) {
  if (input.starts_with('[')) {
    if (input.size() < 3 || !input.ends_with(']')) return std::nullopt;
    for (char c : input.substr(1, input.size() - 2)) {
      if (!is_hex_digit(c) && c != ':' && c != '.') return std::nullopt;
    }
    return text::ascii_lower(input);
  }
  std::string host = percent_decode(input);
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

std::optional<FileUrl> parse_file_url(std::string_view input) {
  const std::string cleaned = clean_input(input);
  if (scheme_of(cleaned) != "file") return std::nullopt;
  std::string_view rest = std::string_view(cleaned).substr(5);
  FileUrl url;
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.has_fragment = true;
    rest = rest.substr(0, hash);
  }
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.has_query = true;
    rest = rest.substr(0, question);
  }
  if (rest.empty() || !is_path_separator(rest.front())) return std::nullopt;
  rest.remove_prefix(1);
  std::string_view path_text = rest;
  if (!rest.empty() && is_path_separator(rest.front())) {
    rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_path_separator(rest[end])) ++end;
    const std::string_view buffer = rest.substr(0, end);
    if (is_windows_drive_letter(buffer)) {
      path_text = rest;  // no host: the drive starts the path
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
  // Pieces between separators: "." vanishes (leaving an empty last segment),
  // ".." removes the previous segment but never a lone drive.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path_text.size(); ++i) {
    if (i == path_text.size() || is_path_separator(path_text[i])) {
      pieces.push_back(path_text.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    if (is_double_dot(pieces[i])) {
      const bool only_drive = url.path.size() == 1 && is_windows_drive_letter(url.path[0]) && url.path[0][1] == ':';
      if (!url.path.empty() && !only_drive) url.path.pop_back();
      if (last) url.path.emplace_back();
    } else if (is_single_dot(pieces[i])) {
      if (last) url.path.emplace_back();
    } else {
      std::string segment(pieces[i]);
      if (url.path.empty() && url.host.empty() && is_windows_drive_letter(segment)) segment[1] = ':';
      url.path.push_back(std::move(segment));
    }
  }
  return url;
}

}  // namespace vantrell::url
