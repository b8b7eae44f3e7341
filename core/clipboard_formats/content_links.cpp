#include "core/clipboard_formats/content_links.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "core/base/text.h"

namespace vantrell {

namespace {

// The length of the line break at `p` (LF, CR, CR LF, U+2028, U+2029), or 0.
std::size_t line_break_at(std::string_view text, std::size_t p) {
  if (text[p] == '\n') return 1;
  if (text[p] == '\r') return p + 1 < text.size() && text[p + 1] == '\n' ? 2 : 1;
  if (text.substr(p, 3) == "\u2028" || text.substr(p, 3) == "\u2029") return 3;
  return 0;
}

// Calls `visit` (line, offset) for every line, the last one included.
template <typename Visit>
bool for_each_line(std::string_view text, Visit visit) {
  std::size_t start = 0;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t brk = line_break_at(text, p);
    if (brk == 0) {
      ++p;
      continue;
    }
    if (visit(text.substr(start, p - start), start)) return true;
    p += brk;
    start = p;
  }
  return visit(text.substr(start), start);
}

struct MarkdownLink {
  std::size_t open = 0;  // the "["
  std::size_t end = 0;   // just after the ")"
  std::size_t destination_start = 0;
  std::size_t destination_end = 0;
};

// Reads the part of an inline link after its "](" at `p`. Gives the
// position after the closing ")" or none; `furthest` tells how far it looked.
std::optional<MarkdownLink> read_link_tail(std::string_view line, std::size_t p, std::size_t& furthest) {
  const std::size_t n = line.size();
  const auto skip_space = [&](std::size_t q) {
    while (q < n) {
      const LinkChar ch = link_char_at(line, q);
      if (!is_link_white_space(ch.c)) break;
      q += ch.size;
    }
    return q;
  };
  const auto escape = [&](std::size_t q) { return q + 1 < n ? q + 1 + link_char_at(line, q + 1).size : n; };
  MarkdownLink link;
  std::size_t q = skip_space(p);
  if (q < n && line[q] == '<') {
    link.destination_start = ++q;
    while (q < n && line[q] != '>') {
      if (line[q] == '<') {
        furthest = q;
        return std::nullopt;
      }
      q = line[q] == '\\' ? escape(q) : q + link_char_at(line, q).size;
    }
    if (q >= n) {
      furthest = n;
      return std::nullopt;
    }
    link.destination_end = q++;
  } else {
    link.destination_start = q;
    int depth = 0;
    while (q < n) {
      const LinkChar ch = link_char_at(line, q);
      if (is_link_white_space(ch.c)) break;
      if (ch.c == '\\') {
        q = escape(q);
        continue;
      }
      if (ch.c == '(') ++depth;
      if (ch.c == ')') {
        if (depth == 0) break;
        --depth;
      }
      q += ch.size;
    }
    if (depth != 0) {
      furthest = q;
      return std::nullopt;
    }
    link.destination_end = q;
  }
  const std::size_t after = skip_space(q);
  if (after < n && line[after] == ')') {
    link.end = after + 1;
    return link;
  }
  if (after > q && after < n && (line[after] == '"' || line[after] == '\'' || line[after] == '(')) {
    const char opener = line[after];
    const char closer = opener == '(' ? ')' : opener;
    std::size_t t = after + 1;
    while (t < n && line[t] != closer) {
      if (opener == '(' && line[t] == '(') {
        furthest = t;
        return std::nullopt;
      }
      t = line[t] == '\\' ? escape(t) : t + 1;
    }
    if (t >= n) {
      furthest = n;
      return std::nullopt;
    }
    t = skip_space(t + 1);
    if (t < n && line[t] == ')') {
      link.end = t + 1;
      return link;
    }
    furthest = t;
    return std::nullopt;
  }
  furthest = after;
  return std::nullopt;
}

std::vector<MarkdownLink> find_markdown_links(std::string_view line) {
  const std::size_t n = line.size();
  std::map<std::size_t, std::size_t> pairs;  // "[" to its "]"
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < n; ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '[') {
      open.push_back(i);
    } else if (line[i] == ']' && !open.empty()) {
      pairs[open.back()] = i;
      open.pop_back();
    }
  }
  std::vector<MarkdownLink> links;
  if (pairs.empty()) return links;
  bool address = false;
  std::size_t examined = 0;
  for (std::size_t i = 0; i < n;) {
    const LinkChar ch = link_char_at(line, i);
    if (is_token_delimiter(ch.c)) {
      address = false;
    } else if (ch.c == '\\') {
      address = true;
      i += ch.size;
      if (i < n) i += link_char_at(line, i).size;
      continue;
    } else if (is_address_char(ch.c)) {
      address = true;
    } else if (ch.c == '[' && !address && i >= examined) {
      const auto pair = pairs.find(i);
      if (pair != pairs.end() && pair->second + 1 < n && line[pair->second + 1] == '(') {
        std::size_t furthest = i;
        if (auto link = read_link_tail(line, pair->second + 2, furthest)) {
          link->open = i;
          links.push_back(*link);
          i = link->end;
          continue;
        }
        examined = std::max(examined, furthest);
      }
    }
    i += ch.size;
  }
  return links;
}

bool holds_address_char(std::string_view text) {
  for (std::size_t p = 0; p < text.size();) {
    const LinkChar ch = link_char_at(text, p);
    if (is_address_char(ch.c)) return true;
    p += ch.size;
  }
  return false;
}

// The end of the token that starts at `p`.
std::size_t token_end_from(std::string_view text, std::size_t p, std::size_t limit) {
  while (p < limit) {
    const LinkChar ch = link_char_at(text, p);
    if (is_token_delimiter(ch.c)) break;
    p += ch.size;
  }
  return std::min(p, limit);
}

// The part of a gap after its last delimiter: the word just before a "[".
std::string_view last_word(std::string_view gap) {
  std::size_t start = 0;
  for (std::size_t p = 0; p < gap.size();) {
    const LinkChar ch = link_char_at(gap, p);
    p += ch.size;
    if (is_token_delimiter(ch.c)) start = p;
  }
  return gap.substr(start);
}

}  // namespace

void split_emphasis_markers(std::string_view gap, std::size_t base, std::vector<ContentLink>& out) {
  static constexpr std::array<char, 3> kMarkers{'*', '_', '~'};
  std::array<std::optional<std::size_t>, 3> pending;
  std::vector<std::size_t> cuts;  // starts of two-byte cuts
  bool in_token = false;
  bool token_backslash = false;
  std::size_t token_first_address = std::string_view::npos;
  for (std::size_t p = 0; p + 2 <= gap.size();) {
    const LinkChar ch = link_char_at(gap, p);
    if (is_token_delimiter(ch.c)) {
      in_token = false;
      p += ch.size;
      continue;
    }
    if (!in_token) {
      in_token = true;
      const std::size_t end = token_end_from(gap, p, gap.size());
      const std::string_view token = gap.substr(p, end - p);
      token_backslash = token.find('\\') != std::string_view::npos;
      token_first_address = std::string_view::npos;
      for (std::size_t q = 0; q < token.size();) {
        const LinkChar t = link_char_at(token, q);
        if (is_address_char(t.c)) {
          token_first_address = p + q;
          break;
        }
        q += t.size;
      }
    }
    const auto marker = std::find(kMarkers.begin(), kMarkers.end(), gap[p]);
    if (marker == kMarkers.end() || gap[p + 1] != gap[p]) {
      p += ch.size;
      continue;
    }
    std::optional<std::size_t>& open = pending[static_cast<std::size_t>(marker - kMarkers.begin())];
    const std::optional<char32_t> before = link_char_before(gap, p);
    const std::optional<char32_t> after =
        p + 2 < gap.size() ? std::optional<char32_t>(link_char_at(gap, p + 2).c) : std::nullopt;
    if (open && *open + 2 < p && before && !is_link_white_space(*before) &&
        (!after || is_link_boundary(*after) || *after == ':' || *after == '.')) {
      cuts.push_back(*open);
      cuts.push_back(p);
      open.reset();
    } else if ((!before || is_link_boundary(*before)) && after && !is_link_white_space(*after) && !token_backslash &&
               (token_first_address == std::string_view::npos || p < token_first_address)) {
      open = p;
    }
    p += 2;
  }
  std::sort(cuts.begin(), cuts.end());
  std::size_t piece = 0;
  for (std::size_t cut : cuts) {
    if (cut > piece) scan_link_segment(gap.substr(piece, cut - piece), base + piece, out);
    piece = cut + 2;
  }
  if (piece < gap.size()) scan_link_segment(gap.substr(piece), base + piece, out);
}

void scan_markdown_links(std::string_view line, std::size_t base, std::vector<ContentLink>& out) {
  const std::vector<MarkdownLink> links = find_markdown_links(line);
  std::size_t cursor = 0;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const MarkdownLink& link = links[k];
    const std::string_view gap = line.substr(cursor, link.open - cursor);
    split_emphasis_markers(gap, base + cursor, out);
    const std::string_view destination =
        line.substr(link.destination_start, link.destination_end - link.destination_start);
    const std::size_t next = k + 1 < links.size() ? links[k + 1].open : line.size();
    const std::string_view trailing = line.substr(link.end, token_end_from(line, link.end, next) - link.end);
    const bool accepted = text::starts_with_ascii_ci(destination, "http://") ||
                          text::starts_with_ascii_ci(destination, "https://") ||
                          (!holds_address_char(last_word(gap)) && trailing.find('\\') == std::string_view::npos);
    if (accepted) {
      std::vector<ContentLink> scratch;
      scan_link_segment(destination, base + link.destination_start, scratch);
      for (ContentLink& found : scratch)
        if (found.kind == ContentLinkKind::Web && found.start == base + link.destination_start)
          out.push_back(std::move(found));
    }
    cursor = link.end;
  }
  split_emphasis_markers(line.substr(cursor), base + cursor, out);
}

std::vector<ContentLink> scan_content_links(std::string_view text) {
  std::vector<ContentLink> found;
  for_each_line(text, [&](std::string_view line, std::size_t start) {
    if (!line.empty()) scan_markdown_links(line, start, found);
    return false;
  });
  std::stable_sort(found.begin(), found.end(), [](const ContentLink& a, const ContentLink& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end - a.start > b.end - b.start;
  });
  std::vector<ContentLink> kept;
  for (ContentLink& link : found)
    if (kept.empty() || link.start >= kept.back().end) kept.push_back(std::move(link));
  return kept;
}

bool text_has_web_link(std::string_view text) {
  return for_each_line(text, [](std::string_view line, std::size_t) {
    const bool candidate = line.find('.') != std::string_view::npos ||
                           text::ascii_lower(line).find("http://") != std::string::npos ||
                           text::ascii_lower(line).find("https:/") != std::string::npos;
    if (!candidate) return false;
    const auto links = scan_content_links(line);
    return std::ranges::any_of(links, [](const ContentLink& l) { return l.kind == ContentLinkKind::Web; });
  });
}

std::vector<std::pair<std::size_t, std::size_t>> utf16_ranges_to_byte_ranges(
    std::string_view text, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
  struct Unit {
    std::int64_t u16_start, u16_end;
    std::size_t byte_start, byte_end;
  };
  std::vector<Unit> chars;
  std::int64_t u16 = 0;
  for (std::size_t p = 0; p < text.size();) {
    const LinkChar ch = link_char_at(text, p);
    const std::int64_t units = ch.c > 0xFFFF ? 2 : 1;
    chars.push_back({u16, u16 + units, p, p + ch.size});
    u16 += units;
    p += ch.size;
  }
  std::vector<std::pair<std::size_t, std::size_t>> bytes;
  for (const auto& [raw_start, raw_end] : ranges) {
    const std::int64_t start = std::max<std::int64_t>(raw_start, 0);
    const std::int64_t end = std::min<std::int64_t>(std::max<std::int64_t>(raw_end, 0), u16);
    if (chars.empty() || start >= end) continue;
    const auto first = std::ranges::partition_point(chars, [&](const Unit& c) { return c.u16_end <= start; });
    const auto last_after = std::ranges::partition_point(chars, [&](const Unit& c) { return c.u16_start < end; });
    if (first == chars.end() || last_after == chars.begin() || first >= last_after) continue;
    bytes.emplace_back(first->byte_start, std::prev(last_after)->byte_end);
  }
  std::ranges::sort(bytes);
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& range : bytes) {
    if (!merged.empty() && range.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  return merged;
}

}  // namespace vantrell
