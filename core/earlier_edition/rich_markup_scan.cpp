#include "core/earlier_edition/rich_markup_scan.h"

#include <unicode/uchar.h>

#include "core/base/text.h"

namespace vantrell::rich_markup {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A word character as regular expressions see it: letters, marks, decimal
// digits and connector punctuation.
bool is_word_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_alpha(c) || is_ascii_digit(c) || c == '_';
  std::size_t at = pos;
  auto scalar = text::decode_utf8_at(text, at);
  if (!scalar) return false;
  const auto cp = static_cast<UChar32>(*scalar);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(cp)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
      return true;
    default:
      return cp == 0x200C || cp == 0x200D;
  }
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
  while (std::size_t length = white_space_length(text, pos)) pos += length;
  return pos;
}

std::size_t find_ascii_ci(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (text::starts_with_ascii_ci(text.substr(i), needle)) return i;
  }
  return npos;
}

bool is_attribute_name_start(char c) { return is_ascii_alpha(c) || c == '_' || c == ':'; }
bool is_attribute_name_char(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '_' || c == '.' || c == ':' || c == '-';
}
bool is_tag_name_char(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == ':' || c == '.' || c == '_' || c == '-';
}

// One attribute starting exactly at `pos`.
std::optional<Attribute> attribute_at(std::string_view tag, std::size_t pos, std::size_t& end) {
  std::size_t i = skip_white_space(tag, pos);
  if (i == pos || i >= tag.size() || !is_attribute_name_start(tag[i])) return std::nullopt;
  const std::size_t name_begin = i;
  while (i < tag.size() && is_attribute_name_char(tag[i])) ++i;
  Attribute attribute;
  attribute.name = tag.substr(name_begin, i - name_begin);
  i = skip_white_space(tag, i);
  if (i >= tag.size() || tag[i] != '=') return std::nullopt;
  i = skip_white_space(tag, i + 1);
  if (i >= tag.size()) return std::nullopt;
  const char open = tag[i];
  if (open == '"' || open == '\'') {
    const std::size_t close = tag.find(open, i + 1);
    if (close == npos) return std::nullopt;
    attribute.written = {i, close + 1};
    attribute.value = tag.substr(i + 1, close - i - 1);
    end = close + 1;
    return attribute;
  }
  std::size_t j = i;
  while (j < tag.size() && white_space_length(tag, j) == 0 && std::string_view("\"'=<>`").find(tag[j]) == npos) ++j;
  if (j == i) return std::nullopt;
  attribute.written = {i, j};
  attribute.value = tag.substr(i, j - i);
  end = j;
  return attribute;
}

}  // namespace

std::size_t white_space_length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::size_t at = pos;
  auto scalar = text::decode_utf8_at(text, at);
  return scalar && text::is_white_space(*scalar) ? at - pos : 0;
}

std::optional<std::size_t> TagScanner::find_closer(std::string_view closer, std::size_t from,
                                                   std::size_t& absent_from) {
  if (from >= absent_from) return std::nullopt;
  const std::size_t found = text_.find(closer, from);
  if (found == npos) {
    absent_from = from;
    return std::nullopt;
  }
  return found;
}

void TagScanner::build_plain_tag_ends() {
  const std::size_t n = text_.size();
  plain_tag_ends_.assign(n + 1, npos);
  std::size_t next_double = npos;
  std::size_t next_single = npos;
  for (std::size_t i = n; i-- > 0;) {
    const char c = text_[i];
    if (c == '>') {
      plain_tag_ends_[i] = i;
    } else if (c == '"' || c == '\'') {
      const std::size_t close = c == '"' ? next_double : next_single;
      plain_tag_ends_[i] = close == npos ? npos : plain_tag_ends_[close + 1];
    } else {
      plain_tag_ends_[i] = plain_tag_ends_[i + 1];
    }
    if (c == '"') next_double = i;
    if (c == '\'') next_single = i;
  }
}

// The ">" that ends "<" + runs of other characters and quoted runs.
std::optional<std::size_t> TagScanner::plain_tag_end(std::size_t open) {
  if (!plain_tag_ends_.empty()) {
    const std::size_t end = plain_tag_ends_[open + 1];
    return end == npos ? std::nullopt : std::optional(end);
  }
  std::size_t i = open + 1;
  while (i < text_.size()) {
    const char c = text_[i];
    if (c == '>') return i;
    if (c == '"' || c == '\'') {
      const std::size_t close = text_.find(c, i + 1);
      if (close == npos) break;
      i = close + 1;
    } else {
      ++i;
    }
  }
  build_plain_tag_ends();
  return std::nullopt;
}

std::optional<Span> TagScanner::next(std::size_t from) {
  for (std::size_t open = text_.find('<', from); open != npos; open = text_.find('<', open + 1)) {
    const std::string_view rest = text_.substr(open);
    if (rest.starts_with("<!--")) {
      if (auto close = find_closer("-->", open + 4, comment_closer_absent_from_)) return Span{open, *close + 3};
    }
    if (text::starts_with_ascii_ci(rest, "<![CDATA[")) {
      if (auto close = find_closer("]]>", open + 9, cdata_closer_absent_from_)) return Span{open, *close + 3};
    }
    if (auto close = plain_tag_end(open)) return Span{open, *close + 1};
  }
  return std::nullopt;
}

std::optional<TagName> tag_name(std::string_view tag) {
  if (tag.empty() || tag[0] != '<') return std::nullopt;
  std::size_t i = skip_white_space(tag, 1);
  TagName result;
  if (i < tag.size() && tag[i] == '/') {
    result.closing = true;
    i = skip_white_space(tag, i + 1);
  }
  if (i >= tag.size() || !is_ascii_alpha(tag[i])) return std::nullopt;
  std::size_t end = i + 1;
  while (end < tag.size() && is_tag_name_char(tag[end])) ++end;
  // A word boundary must follow; the name gives back characters until one
  // does.
  for (; end > i; --end) {
    if (is_word_at(tag, end - 1) != is_word_at(tag, end)) {
      result.name = std::string(tag.substr(i, end - i));
      return result;
    }
  }
  return std::nullopt;
}

std::vector<Attribute> attributes(std::string_view tag) {
  std::vector<Attribute> found;
  std::size_t pos = 0;
  while (pos < tag.size()) {
    std::size_t end = 0;
    if (auto attribute = attribute_at(tag, pos, end)) {
      found.push_back(*attribute);
      pos = end;
      continue;
    }
    // Every start inside the same run of white space fails the same way.
    const std::size_t after_space = skip_white_space(tag, pos);
    pos = after_space > pos ? after_space : pos + 1;
  }
  return found;
}

std::vector<std::string_view> css_urls(std::string_view css) {
  std::vector<std::string_view> urls;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = find_ascii_ci(css, "url(", from);
    if (open == npos) break;
    const std::size_t start = skip_white_space(css, open + 4);
    if (start < css.size() && (css[start] == '"' || css[start] == '\'')) {
      const std::size_t close_quote = css.find(css[start], start + 1);
      if (close_quote != npos) {
        const std::size_t after = skip_white_space(css, close_quote + 1);
        if (after < css.size() && css[after] == ')') {
          urls.push_back(css.substr(start + 1, close_quote - start - 1));
          from = after + 1;
          continue;
        }
      }
    }
    const std::size_t close = css.find(')', start);
    if (close == npos) break;  // without a ")" nothing later matches either
    std::string_view value = css.substr(start, close - start);
    urls.push_back(text::trim_end(value));
    from = close + 1;
  }
  return urls;
}

std::vector<Entity> entities(std::string_view text) {
  std::vector<Entity> found;
  for (std::size_t amp = text.find('&'); amp != npos; amp = text.find('&', amp + 1)) {
    std::size_t i = amp + 1;
    while (i < text.size() && text[i] != ';' && text[i] != '&' && white_space_length(text, i) == 0) ++i;
    if (i == amp + 1 || i >= text.size() || text[i] != ';') continue;
    found.push_back(Entity{{amp, i + 1}, text.substr(amp + 1, i - amp - 1)});
    amp = i;
  }
  return found;
}

}  // namespace vantrell::rich_markup
