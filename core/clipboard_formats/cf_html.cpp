#include "core/clipboard_formats/cf_html.h"

#include <fmt/format.h>

#include "core/base/text.h"

namespace vantrell {

namespace {

constexpr std::string_view kStartMarker = "<!--StartFragment-->";
constexpr std::string_view kEndMarker = "<!--EndFragment-->";
constexpr std::string_view kStartMarkerLower = "<!--startfragment-->";
constexpr std::string_view kEndMarkerLower = "<!--endfragment-->";
// How much of a text the header readers look at, in UTF-16 units.
constexpr std::size_t kSourceUrlWindow = 4096;
constexpr std::size_t kOffsetHeaderWindow = 16384;

// The text after its leading Unicode white space and byte-order marks.
std::string_view skip_leading_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const auto c = text::decode_utf8_at(text, next);
    if (!c || !(text::is_white_space(*c) || *c == 0xFEFF)) break;
    pos = next;
  }
  return text.substr(pos);
}

bool on_char_boundary(std::string_view text, std::size_t pos) {
  return pos == text.size() || (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80);
}

// The fragment range given by the markers alone.
std::optional<std::pair<std::size_t, std::size_t>> marker_range(std::string_view text) {
  const std::string lower = text::ascii_lower(text);
  const std::size_t open = lower.find(kStartMarkerLower);
  if (open == std::string::npos) return std::nullopt;
  const std::size_t start = open + kStartMarkerLower.size();
  const std::size_t end = lower.find(kEndMarkerLower, start);
  if (end == std::string::npos) return std::nullopt;
  return std::pair{start, end};
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> header_fragment_offsets(std::string_view text) {
  const std::string_view header = utf16_prefix(text, kOffsetHeaderWindow);
  const auto start = cf_html_header_offset(header, "StartFragment:");
  const auto end = cf_html_header_offset(header, "EndFragment:");
  if (!start || !end) return std::nullopt;
  return std::pair{*start, *end};
}

std::string header_text(std::size_t start_html, std::size_t end_html, std::size_t start_fragment,
                        std::size_t end_fragment, std::string_view source_line) {
  return fmt::format(
      "Version:0.9\r\nStartHTML:{:010}\r\nEndHTML:{:010}\r\nStartFragment:{:010}\r\nEndFragment:{:010}\r\n{}",
      start_html, end_html, start_fragment, end_fragment, source_line);
}

}  // namespace

bool is_cf_html(std::string_view text) { return text::starts_with_ascii_ci(skip_leading_space(text), "Version:"); }

bool is_html_document(std::string_view text) {
  const std::string_view rest = skip_leading_space(text);
  return text::starts_with_ascii_ci(rest, "<html") || text::starts_with_ascii_ci(rest, "<!doctype");
}

std::string_view utf16_prefix(std::string_view text, std::size_t limit) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const auto c = text::decode_utf8_at(text, next);
    std::size_t width = 1;
    if (!c) {
      next = pos + 1;  // an invalid byte stands for one unit
    } else if (*c > 0xFFFF) {
      width = 2;
    }
    if (units + width > limit) break;
    units += width;
    pos = next;
  }
  return text.substr(0, pos);
}

std::optional<std::string> cf_html_source_url(std::string_view text) {
  std::string_view header = utf16_prefix(text, kSourceUrlWindow);
  if (const std::size_t lt = header.find('<'); lt != std::string_view::npos) header = header.substr(0, lt);
  constexpr std::string_view kName = "sourceurl:";
  const std::size_t at = text::ascii_lower(header).find(kName);
  if (at == std::string::npos) return std::nullopt;
  std::string_view value = header.substr(at + kName.size());
  if (const std::size_t eol = value.find_first_of("\r\n"); eol != std::string_view::npos) value = value.substr(0, eol);
  value = text::trim(value);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::optional<std::string_view> cut_marked_fragment(std::string_view text) {
  const auto range = marker_range(text);
  if (!range) return std::nullopt;
  return text.substr(range->first, range->second - range->first);
}

std::optional<std::uint64_t> cf_html_header_offset(std::string_view header, std::string_view name) {
  std::size_t pos = 0;
  while (pos <= header.size()) {
    std::size_t eol = header.find('\n', pos);
    if (eol == std::string_view::npos) eol = header.size();
    std::string_view line = header.substr(pos, eol - pos);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(name)) {
      std::string_view digits = text::trim(line.substr(name.size()));
      if (digits.starts_with('+')) digits.remove_prefix(1);
      if (digits.empty()) return std::nullopt;
      std::uint64_t value = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
      }
      return value;
    }
    if (eol == header.size()) break;
    pos = eol + 1;
  }
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> extract_cf_html_fragment(std::string_view text) {
  if (auto range = marker_range(text)) return range;
  if (!is_cf_html(text)) return std::nullopt;
  const auto offsets = header_fragment_offsets(text);
  if (!offsets) return std::nullopt;
  const auto [start, end] = *offsets;
  if (end < start || end > text.size()) return std::nullopt;
  if (!on_char_boundary(text, start) || !on_char_boundary(text, end)) return std::nullopt;
  return std::pair{static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}

std::optional<CfHtmlParts> parse_cf_html(std::string_view text) {
  if (!is_cf_html(text)) return std::nullopt;
  CfHtmlParts parts;
  parts.source_url = cf_html_source_url(text);
  if (const auto marked = cut_marked_fragment(text)) {
    parts.fragment = std::string(*marked);
    return parts;
  }
  const auto offsets = header_fragment_offsets(text);
  if (!offsets) return std::nullopt;
  const auto [start, end] = *offsets;
  if (start >= end || end > text.size()) return std::nullopt;
  std::string_view fragment = text.substr(start, end - start);
  if (!text::is_valid_utf8(fragment)) return std::nullopt;
  if (text::starts_with_ascii_ci(fragment, kStartMarker)) fragment.remove_prefix(kStartMarker.size());
  if (fragment.size() >= kEndMarker.size() &&
      text::equals_ascii_ci(fragment.substr(fragment.size() - kEndMarker.size()), kEndMarker)) {
    fragment.remove_suffix(kEndMarker.size());
  }
  parts.fragment = std::string(fragment);
  return parts;
}

std::string build_cf_html(std::string_view html, std::optional<std::string_view> source_url) {
  std::string source_line;
  if (source_url && !text::is_blank(*source_url)) {
    source_line = "SourceURL:";
    source_line += text::trim(*source_url);
    source_line += "\r\n";
  }

  std::string body;
  bool wrapped = false;
  if (is_cf_html(html)) {
    const std::size_t lt = html.find('<');
    const std::size_t origin = lt == std::string_view::npos ? 0 : lt;
    body = std::string(html.substr(origin));
    while (!body.empty() && body.back() == '\0') body.pop_back();
    if (!marker_range(body)) {
      // Markers from the input's own offsets, when they point into the body.
      if (const auto range = extract_cf_html_fragment(html);
          range && range->first >= origin && range->second >= origin && range->second >= range->first) {
        const std::size_t start = range->first - origin;
        const std::size_t end = range->second - origin;
        if (on_char_boundary(body, start) && on_char_boundary(body, end)) {
          body.insert(end, kEndMarker);
          body.insert(start, kStartMarker);
        }
      }
    }
  } else if (is_html_document(html)) {
    body = std::string(html);
  } else {
    body = "<html><body>\r\n";
    body += kStartMarker;
    body += html;
    body += kEndMarker;
    body += "\r\n</body></html>";
    wrapped = true;
  }

  if (!wrapped && !marker_range(body)) {
    const std::string lower = text::ascii_lower(body);
    const std::size_t body_tag = lower.find("<body");
    const std::size_t tag_end = body_tag == std::string::npos ? std::string::npos : lower.find('>', body_tag);
    const std::size_t closing = lower.rfind("</body");
    if (tag_end != std::string::npos && closing != std::string::npos && closing >= tag_end + 1) {
      body.insert(closing, kEndMarker);
      body.insert(tag_end + 1, kStartMarker);
    } else {
      body = std::string(kStartMarker) + body + std::string(kEndMarker);
    }
  }

  const auto range = marker_range(body).value_or(std::pair<std::size_t, std::size_t>{0, 0});
  const std::size_t header_size = header_text(0, 0, 0, 0, source_line).size();
  std::string out = header_text(header_size, header_size + body.size(), header_size + range.first,
                                header_size + range.second, source_line);
  out += body;
  return out;
}

std::string merge_cf_html_fragment(std::optional<std::string_view> earlier, std::string_view html,
                                   std::optional<std::string_view> source_url) {
  if (html.empty()) return {};
  if (!source_url && earlier && html == *earlier) return std::string(*earlier);
  // The URL written: the one given, else the one the named text carries.
  auto url_or = [&](std::string_view carrier) -> std::optional<std::string> {
    if (source_url) return std::string(*source_url);
    return cf_html_source_url(carrier);
  };
  if (is_cf_html(html)) return build_cf_html(html, url_or(html));
  if (!earlier) return build_cf_html(html, source_url);
  if (is_cf_html(*earlier)) {
    if (!source_url) {
      const auto parts = parse_cf_html(*earlier);
      if (parts && parts->fragment == html) return std::string(*earlier);
    }
    const std::size_t first_tag = earlier->find('<');
    const std::size_t body_start = first_tag == std::string_view::npos ? 0 : first_tag;
    const auto range = extract_cf_html_fragment(*earlier);
    if (!is_html_document(html) && range && range->first >= body_start) {
      std::string before(earlier->substr(body_start, range->first - body_start));
      std::string after(earlier->substr(range->second));
      std::string body = before + std::string(html) + after;
      if (text::ascii_lower(body).find(kStartMarkerLower) == std::string::npos) {
        body = before + std::string(kStartMarker) + std::string(html) + std::string(kEndMarker) + after;
      }
      const auto url = url_or(*earlier);
      return build_cf_html(body, url);
    }
  }
  const auto url = url_or(*earlier);
  return build_cf_html(html, url);
}

}  // namespace vantrell
