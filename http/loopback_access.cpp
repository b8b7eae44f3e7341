#include "http/loopback_access.h"

#include <array>
#include <cstdint>

#include "core/base/text.h"

namespace vantrell::http {

namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHttpsPrefix = "https://";

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A port of one or more digits whose value is 1..65535.
bool is_valid_port(std::string_view digits) {
  if (digits.empty()) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return false;
  }
  return value != 0;
}

// Characters a URI may hold after its scheme (RFC 3986), "%" checked apart.
bool is_uri_char(char c) {
  if (is_alpha(c) || is_digit(c)) return true;
  constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=";
  return kOthers.find(c) != std::string_view::npos;
}

bool is_uri_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size()) return false;
      if (!is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (!is_uri_char(text[i])) return false;
  }
  return true;
}

}  // namespace

bool is_accepted_origin(std::string_view origin) {
  if (origin.starts_with(kHttpPrefix)) return origin.substr(kHttpPrefix.size()) == accepted_origin_host;
  if (origin.starts_with(kHttpsPrefix)) return origin.substr(kHttpsPrefix.size()) == accepted_origin_host;
  return false;
}

bool is_loopback_authority(std::string_view text) {
  if (text.empty() || text.find('@') != std::string_view::npos) return false;
  std::string_view host;
  std::string_view rest;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    host = text.substr(0, close + 1);
    rest = text.substr(close + 1);
    if (host != "[::1]") return false;
  } else {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    if (!text::equals_ascii_ci(host, "localhost") && host != "127.0.0.1") return false;
  }
  if (rest.empty()) return true;
  return rest.front() == ':' && is_valid_port(rest.substr(1));
}

bool is_accepted_referer(std::string_view text) {
  if (text.empty() || !is_visible_text(text)) return false;
  // scheme ":" "//" authority
  std::size_t i = 0;
  if (!is_alpha(text[0])) return false;
  while (i < text.size() && (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' ||
                             text[i] == '.')) {
    ++i;
  }
  if (i >= text.size() || text[i] != ':') return false;
  const std::string_view scheme = text.substr(0, i);
  const std::string_view after = text.substr(i + 1);
  if (!after.starts_with("//") || !is_uri_text(after)) return false;
  const std::string_view hier = after.substr(2);
  const std::string_view authority = hier.substr(0, hier.find_first_of("/?#"));
  std::string origin = text::equals_ascii_ci(scheme, "http") || text::equals_ascii_ci(scheme, "https")
                           ? text::ascii_lower(scheme)
                           : std::string(scheme);
  origin += "://";
  origin += authority;
  return is_accepted_origin(origin);
}

LoopbackVerdict check_loopback_access(const ApiRequest& request) {
  const LoopbackVerdict refuse{LoopbackVerdict::Refuse, {}};
  const LoopbackVerdict allow{LoopbackVerdict::Allow, {}};
  const HeaderList& headers = request.headers;

  const SingleHeader host = single_header_value(headers, "host");
  if (host.repeated) return refuse;
  if (host.value && (!is_visible_text(*host.value) || !is_loopback_authority(*host.value))) return refuse;

  if (!request.authority.empty() && !is_loopback_authority(request.authority)) return refuse;

  const SingleHeader origin = single_header_value(headers, "origin");
  if (origin.repeated) return refuse;
  if (origin.value) {
    if (origin.value->empty() || !is_visible_text(*origin.value)) return refuse;
    if (is_accepted_origin(*origin.value)) return {LoopbackVerdict::AllowWithOrigin, std::string(*origin.value)};
    return refuse;
  }

  const SingleHeader referer = single_header_value(headers, "referer");
  if (referer.repeated) return refuse;
  if (referer.value && !is_accepted_referer(*referer.value)) return refuse;
  const bool has_referer = referer.value.has_value();

  const std::array<SingleHeader, 3> fetch = {single_header_value(headers, "sec-fetch-site"),
                                             single_header_value(headers, "sec-fetch-mode"),
                                             single_header_value(headers, "sec-fetch-dest")};
  for (const SingleHeader& h : fetch) {
    if (h.repeated) return refuse;
  }
  if (!fetch[0].value && !fetch[1].value && !fetch[2].value) return allow;

  if (request.method != "GET" && request.method != "HEAD") return refuse;

  const auto by_referer = [&] { return has_referer ? allow : refuse; };
  if (!fetch[0].value) return by_referer();
  const std::string_view site = *fetch[0].value;
  if (site.empty()) return refuse;
  if (!is_visible_text(site)) return by_referer();
  if (site == "none" || site == "same-origin") return allow;
  if (site == "same-site" || site == "cross-site") return by_referer();
  return refuse;
}

}  // namespace vantrell::http
