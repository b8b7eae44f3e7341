#include "core/clipboard_formats/link_recognisers.h"

#include "core/base/text.h"
#include "core/base/url.h"
#include "core/base/web_url.h"
#include "core/clipboard_formats/domain_rules.h"

namespace vantrell {

namespace {

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alnum(char32_t c) { return is_ascii_alpha(c) || (c >= '0' && c <= '9'); }

bool is_url_terminator(char32_t c) {
  return is_token_delimiter(c) || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool is_path_stop(char32_t c) {
  return c < 0x20 || c == 0x2028 || c == 0x2029 || c == '"' || c == '|' || c == '*' || c == ':' || c == '<' ||
         c == '>' || c == '?';
}

bool starts_ci(std::string_view s, std::size_t p, std::string_view prefix) {
  return text::starts_with_ascii_ci(s.substr(p), prefix);
}

// The trim of a link's end: , . ! : ; ? repeatedly (brackets already end it).
std::size_t link_trim_end(std::string_view s, std::size_t start, std::size_t end) {
  while (end > start && std::string_view(",.!:;?").find(s[end - 1]) != std::string_view::npos) --end;
  return end;
}

std::string backslashed(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

void scan_scheme_links(std::string_view seg, std::size_t base, std::vector<ContentLink>& out) {
  for (std::size_t p = 0; p < seg.size();) {
    if (!starts_ci(seg, p, "http://") && !starts_ci(seg, p, "https://")) {
      p += link_char_at(seg, p).size;
      continue;
    }
    const std::size_t end = find_url_end(seg, seg.size(), p, true);
    const std::size_t trimmed = link_trim_end(seg, p, end);
    if (auto parsed = url::parse_web_url(seg.substr(p, trimmed - p)))
      out.push_back({ContentLinkKind::Web, parsed->serialize(), base + p, base + trimmed});
    p = end;
  }
}

// The path of a file URL decoded: "%XX" as the byte, "+" as a space; a
// stray "%" or a result that is no UTF-8 gives nothing.
std::optional<std::string> decode_file_path(const url::FileUrl& parsed) {
  std::string encoded;
  for (const std::string& segment : parsed.path) encoded += "/" + segment;
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      const auto hex = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if ((h | 0x20) >= 'a' && (h | 0x20) <= 'f') return (h | 0x20) - 'a' + 10;
        return -1;
      };
      if (i + 2 >= encoded.size()) return std::nullopt;
      const int hi = hex(encoded[i + 1]);
      const int lo = hex(encoded[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  if (!text::is_valid_utf8(out)) return std::nullopt;
  return out;
}

void scan_file_urls(std::string_view seg, std::size_t base, std::vector<ContentLink>& out) {
  for (std::size_t p = 0; p < seg.size();) {
    if (!starts_ci(seg, p, "file://")) {
      p += link_char_at(seg, p).size;
      continue;
    }
    std::size_t end = p;
    while (end < seg.size()) {
      const LinkChar ch = link_char_at(seg, end);
      if (is_link_white_space(ch.c) || ch.c == '"' || ch.c == '\'' || ch.c == '<' || ch.c == '>') break;
      end += ch.size;
    }
    const auto parsed = url::parse_file_url(trim_link_punctuation(seg.substr(p, end - p)));
    if (const auto path = parsed ? decode_file_path(*parsed) : std::nullopt) {
      const std::string& d = *path;
      std::optional<std::string> target;
      if (d.size() >= 4 && d[0] == '/' && is_ascii_alpha(static_cast<unsigned char>(d[1])) && d[2] == ':' && d[3] == '/')
        target = backslashed(d.substr(1));
      else if (!parsed->host.empty())
        target = "\\\\" + parsed->host + backslashed(d);
      if (target) out.push_back({ContentLinkKind::FilePath, std::move(*target), base + p, base + end});
    }
    p = end;
  }
}

// Whether a bare candidate (no scheme) is a web address, and its URL.
std::optional<std::string> bare_domain_url(std::string_view candidate) {
  const bool www = text::starts_with_ascii_ci(candidate, "www.");
  const std::string_view host = candidate.substr(0, candidate.find_first_of("#/?"));
  for (std::size_t i = 0; i < host.size();) {
    if (i > 1023) return std::nullopt;
    const LinkChar ch = link_char_at(host, i);
    const bool allowed = is_ascii_alnum(ch.c) || ch.c == '-' || ch.c == '.' || ch.c == ':' || (www && ch.c >= 0x80);
    if (!allowed) return std::nullopt;
    i += ch.size;
  }
  if (host.find('.') == std::string_view::npos) return std::nullopt;
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
  }
  const auto host_url = url::parse_web_url("https://" + std::string(host));
  if (!host_url || !host_url->username.empty() || !host_url->password.empty()) return std::nullopt;
  if (host_url->host_kind != url::HostKind::Domain || host_url->host.size() > 253) return std::nullopt;

  const std::string_view domain = host_url->host;
  std::vector<std::string_view> labels;
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    labels.push_back(domain.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels.size() < (www ? 3u : 2u)) return std::nullopt;
  for (std::string_view label : labels) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return std::nullopt;
    for (char c : label)
      if (!is_ascii_alnum(static_cast<unsigned char>(c)) && c != '-') return std::nullopt;
  }
  const DomainRules& rules = domain_rules();
  const std::string last(labels.back());
  if (!rules.tlds.contains(last)) return std::nullopt;
  if (!www && rules.ambiguous_file_suffixes.contains(last)) return std::nullopt;

  const auto full = url::parse_web_url("https://" + std::string(candidate));
  if (!full) return std::nullopt;
  return full->serialize();
}

void scan_bare_domains(std::string_view seg, std::size_t base, std::vector<ContentLink>& out) {
  bool examined = false;
  bool after_address = false;
  std::size_t token_end = seg.size();
  for (std::size_t p = 0; p < seg.size();) {
    const LinkChar ch = link_char_at(seg, p);
    if (is_token_delimiter(ch.c)) {
      examined = false;
      after_address = false;
      p += ch.size;
      continue;
    }
    const std::optional<char32_t> before = link_char_before(seg, p);
    if (!is_ascii_alnum(ch.c) || (before && !is_link_boundary(*before)) || after_address) {
      if (is_address_char(ch.c)) after_address = true;
      p += ch.size;
      continue;
    }
    if (!examined) {
      examined = true;
      token_end = p;
      while (token_end < seg.size()) {
        const LinkChar t = link_char_at(seg, token_end);
        if (is_token_delimiter(t.c)) break;
        token_end += t.size;
      }
      if (seg.substr(p, token_end - p).find('\\') != std::string_view::npos) {
        p = token_end;
        continue;
      }
    }
    const std::size_t end = find_url_end(seg, token_end, p, false);
    const std::size_t trimmed = link_trim_end(seg, p, end);
    if (trimmed > p) {
      if (auto link = bare_domain_url(seg.substr(p, trimmed - p))) {
        out.push_back({ContentLinkKind::Web, std::move(*link), base + p, base + trimmed});
        p = end;
        continue;
      }
    }
    p += ch.size;
  }
}

void scan_drive_paths(std::string_view seg, std::size_t base, std::vector<ContentLink>& out) {
  for (std::size_t p = 0; p < seg.size(); p += link_char_at(seg, p).size) {
    const char letter = seg[p];
    if (!is_ascii_alpha(static_cast<unsigned char>(letter)) || p + 2 >= seg.size()) continue;
    if (seg[p + 1] != ':' || (seg[p + 2] != '\\' && seg[p + 2] != '/')) continue;
    if (const auto before = link_char_before(seg, p); before && is_ascii_alnum(*before)) continue;
    std::string path{static_cast<char>(letter & ~0x20), ':', '\\'};
    std::size_t q = p + 3;
    while (q < seg.size()) {
      const LinkChar ch = link_char_at(seg, q);
      if (is_path_stop(ch.c)) break;
      if (ch.c == '/' || ch.c == '\\') {
        if (path.back() != '\\') path += '\\';
      } else {
        path.append(seg.substr(q, ch.size));
      }
      q += ch.size;
    }
    while (!path.empty() && path.back() == '\\') path.pop_back();
    if (auto normal = normalize_windows_path(path))
      out.push_back({ContentLinkKind::FilePath, std::move(*normal), base + p, base + q});
  }
}

void scan_unc_paths(std::string_view seg, std::size_t base, std::vector<ContentLink>& out) {
  const auto is_separator = [](char32_t c) { return c == '/' || c == '\\'; };
  std::size_t j = seg.find("\\\\");
  while (j != std::string_view::npos) {
    std::size_t q = j + 2;
    bool miss = q >= seg.size() || is_path_stop(link_char_at(seg, q).c);
    while (!miss) {  // the server name
      if (q >= seg.size()) {
        miss = true;
        break;
      }
      const LinkChar ch = link_char_at(seg, q);
      if (is_separator(ch.c)) break;
      if (is_path_stop(ch.c)) miss = true;
      q += ch.size;
    }
    while (!miss && q < seg.size() && is_separator(seg[q])) ++q;
    if (!miss && (q >= seg.size() || is_path_stop(link_char_at(seg, q).c))) miss = true;
    if (!miss) {
      while (q < seg.size()) {
        const LinkChar ch = link_char_at(seg, q);
        if (is_path_stop(ch.c)) break;
        q += ch.size;
      }
      if (auto normal = normalize_windows_path(seg.substr(j, q - j))) {
        out.push_back({ContentLinkKind::FilePath, std::move(*normal), base + j, base + q});
        j = seg.find("\\\\", q);
        continue;
      }
    }
    j = seg.find("\\\\", j + 1);
  }
}

}  // namespace

LinkChar link_char_at(std::string_view s, std::size_t p) {
  std::size_t next = p;
  if (auto c = text::decode_utf8_at(s, next)) return {*c, next - p};
  return {0xFFFD, 1};
}

std::optional<char32_t> link_char_before(std::string_view s, std::size_t p) {
  if (p == 0) return std::nullopt;
  std::size_t start = p - 1;
  while (start > 0 && p - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t next = start;
  if (auto c = text::decode_utf8_at(s, next); c && next == p) return *c;
  return 0xFFFD;
}

bool is_link_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool is_token_delimiter(char32_t c) {
  if (is_link_white_space(c)) return true;
  switch (c) {
    case 0x3001: case 0x3002: case 0x3008: case 0x3009: case 0x300A: case 0x300B: case 0x3010: case 0x3011:
    case 0xFF01: case 0xFF08: case 0xFF09: case 0xFF0C: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case '"': case '\'': case '<': case '>': case '`':
      return true;
    default:
      return false;
  }
}

bool is_link_boundary(char32_t c) {
  return is_token_delimiter(c) || std::u32string_view(U"!(),;?[]{}").find(c) != std::u32string_view::npos;
}

bool is_address_char(char32_t c) { return c == '%' || c == '/' || c == ':' || c == '@' || c == '\\'; }

std::string_view trim_link_punctuation(std::string_view text) {
  while (!text.empty() && std::string_view("!),.:;>?]}").find(text.back()) != std::string_view::npos)
    text.remove_suffix(1);
  return text;
}

std::size_t find_url_end(std::string_view text, std::size_t limit, std::size_t start, bool authority) {
  const std::size_t scheme_end = start + (starts_ci(text, start, "https://") ? 8 : 7);
  bool in_authority = authority;
  bool literal = false;
  for (std::size_t p = start; p < limit;) {
    const LinkChar ch = link_char_at(text, p);
    if (authority && p < scheme_end) {
      p += ch.size;
      continue;
    }
    if (in_authority) {
      if (ch.c == '/' || ch.c == '?' || ch.c == '#') {
        in_authority = false;
      } else if (ch.c == '[') {
        if (p != scheme_end && link_char_before(text, p) != U'@') return p;
        literal = true;
      } else if (ch.c == ']') {
        if (!literal) return p;
        literal = false;
      } else if (is_url_terminator(ch.c)) {
        return p;
      }
    } else if (is_url_terminator(ch.c)) {
      return p;
    }
    p += ch.size;
  }
  return limit;
}

std::optional<std::string> normalize_windows_path(std::string_view candidate) {
  const std::string s = backslashed(std::string(trim_link_punctuation(candidate)));
  if (s.size() < 3) return std::nullopt;
  std::size_t from = 0;
  if (is_ascii_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    if (s[2] != '\\') return std::nullopt;
    from = 3;
  } else if (s.starts_with("\\\\")) {
    const std::string_view rest = std::string_view(s).substr(2);
    const std::size_t first = rest.find('\\');
    if (first == 0 || first == std::string_view::npos) return std::nullopt;
    const std::size_t second = rest.find('\\', first + 1);
    if (rest.substr(first + 1, second - first - 1).empty()) return std::nullopt;
    from = 2;
  } else {
    return std::nullopt;
  }
  for (std::size_t i = from; i < s.size();) {
    const LinkChar ch = link_char_at(s, i);
    if (ch.c < 0x20 || std::u32string_view(U"\"|*:<>?").find(ch.c) != std::u32string_view::npos) return std::nullopt;
    i += ch.size;
  }
  return s;
}

void scan_link_segment(std::string_view segment, std::size_t base, std::vector<ContentLink>& out) {
  scan_scheme_links(segment, base, out);
  scan_file_urls(segment, base, out);
  scan_bare_domains(segment, base, out);
  scan_drive_paths(segment, base, out);
  scan_unc_paths(segment, base, out);
}

}  // namespace vantrell
