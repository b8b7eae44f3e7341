#include "core/base/web_url.h"

#include <vector>

#include "core/base/url.h"

namespace vantrell::url {

namespace {

enum class EncodeSet { Userinfo, Path, Query, Fragment };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c >= 0x7F || c == ' ' || c == '"' || c == '<' || c == '>') return true;
  switch (set) {
    case EncodeSet::Fragment: return c == '`';
    case EncodeSet::Query: return c == '#' || c == '\'';
    case EncodeSet::Path: return c == '#' || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
      return c == '#' || c == '?' || c == '`' || c == '{' || c == '}' || c == '/' || c == ':' || c == ';' ||
             c == '=' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
  }
  return false;
}

std::string encode(std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool is_ipv4_text(std::string_view host) {
  for (char c : host)
    if ((c < '0' || c > '9') && c != '.') return false;
  return true;
}

std::string serialize_path(std::string_view text) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_path_separator(text[i])) continue;
    const std::string_view piece = text.substr(start, i - start);
    const bool last = i == text.size();
    if (is_double_dot(piece)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(piece)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(encode(piece, EncodeSet::Path));
    }
    start = i + 1;
  }
  std::string out;
  for (const std::string& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

}  // namespace

std::optional<WebUrl> parse_web_url(std::string_view input) {
  const std::string cleaned = clean_input(input);
  const std::optional<std::string> scheme = scheme_of(cleaned);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  WebUrl url;
  url.scheme = *scheme;
  std::string_view rest = std::string_view(cleaned).substr(scheme->size() + 1);
  while (!rest.empty() && is_path_separator(rest.front())) rest.remove_prefix(1);

  const std::size_t authority_end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const std::size_t colon = userinfo.find(':');
    url.username = encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
    if (colon != std::string_view::npos) url.password = encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
    authority = authority.substr(at + 1);
  }
  // The port follows the last ":" outside an IPv6 literal.
  std::size_t colon = std::string_view::npos;
  bool in_literal = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') in_literal = true;
    if (authority[i] == ']') in_literal = false;
    if (authority[i] == ':' && !in_literal) {
      colon = i;
      break;
    }
  }
  const std::string_view host_text = authority.substr(0, colon);
  if (host_text.empty()) return std::nullopt;
  std::optional<std::string> host = parse_host(host_text);
  if (!host) return std::nullopt;
  url.host = std::move(*host);
  url.host_kind = url.host.starts_with('[') ? HostKind::Ipv6 : is_ipv4_text(url.host) ? HostKind::Ipv4 : HostKind::Domain;
  if (colon != std::string_view::npos) {
    const std::string_view port_text = authority.substr(colon + 1);
    std::uint32_t port = 0;
    for (char c : port_text) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
      if (port > 65535) return std::nullopt;
    }
    const std::uint32_t default_port = url.scheme == "https" ? 443 : 80;
    if (!port_text.empty() && port != default_port) url.port = static_cast<std::uint16_t>(port);
  }

  std::string_view fragment_text;
  bool has_fragment = false;
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    fragment_text = rest.substr(hash + 1);
    has_fragment = true;
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query = encode(rest.substr(question + 1), EncodeSet::Query);
    rest = rest.substr(0, question);
  }
  if (has_fragment) url.fragment = encode(fragment_text, EncodeSet::Fragment);
  if (!rest.empty()) rest.remove_prefix(1);  // the separator that ended the authority
  url.path = serialize_path(rest);
  return url;
}

std::string WebUrl::serialize() const {
  std::string out = scheme + "://";
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) {
      out += ':';
      out += password;
    }
    out += '@';
  }
  out += host;
  if (port) {
    out += ':';
    out += std::to_string(*port);
  }
  out += path;
  if (query) {
    out += '?';
    out += *query;
  }
  if (fragment) {
    out += '#';
    out += *fragment;
  }
  return out;
}

}  // namespace vantrell::url
