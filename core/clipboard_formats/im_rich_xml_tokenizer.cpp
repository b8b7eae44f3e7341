#include "core/clipboard_formats/im_rich_xml_tokenizer.h"

#include "core/base/text.h"

namespace vantrell::im_rich_xml {

namespace {

std::unexpected<TokenError> error_at(std::size_t offset, std::string reason) {
  return std::unexpected(TokenError{offset, std::move(reason)});
}

bool contains_unicode_space(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto c = text::decode_utf8_at(s, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (text::is_white_space(*c)) return true;
  }
  return false;
}

// A token that ends after the first `terminator` following `from`.
std::expected<Token, TokenError> delimited(std::string_view text, std::size_t& cursor, TokenKind kind, std::size_t from,
                                           std::string_view terminator, const char* unterminated) {
  const std::size_t at = text.find(terminator, from);
  if (at == std::string_view::npos) return error_at(cursor, unterminated);
  Token token;
  token.kind = kind;
  token.start = cursor;
  token.end = at + terminator.size();
  cursor = token.end;
  return token;
}

std::expected<Token, TokenError> declaration(std::string_view text, std::size_t& cursor) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = cursor + 2; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth > 0) --depth;
    } else if (c == '>' && depth == 0) {
      Token token;
      token.kind = TokenKind::Declaration;
      token.start = cursor;
      token.end = i + 1;
      cursor = token.end;
      return token;
    }
  }
  return error_at(cursor, "unterminated declaration");
}

std::expected<Token, TokenError> end_tag(std::string_view text, std::size_t& cursor) {
  const std::size_t close = text.find('>', cursor + 2);
  if (close == std::string_view::npos) return error_at(cursor, "unterminated closing tag");
  const std::string_view name = text::trim(text.substr(cursor + 2, close - cursor - 2));
  if (name.empty() || contains_unicode_space(name) || name.find_first_of("\"'/<=>") != std::string_view::npos) {
    return error_at(cursor, "invalid closing tag");
  }
  Token token;
  token.kind = TokenKind::EndTag;
  token.start = cursor;
  token.end = close + 1;
  token.name = name;
  cursor = token.end;
  return token;
}

std::expected<Token, TokenError> start_tag(std::string_view text, std::size_t& cursor) {
  const std::size_t start = cursor;
  std::size_t pos = start + 1;
  while (pos < text.size() && !is_xml_space(text[pos]) && text[pos] != '/' && text[pos] != '=' && text[pos] != '>')
    ++pos;
  const std::string_view name = text.substr(start + 1, pos - start - 1);
  if (name.empty() || name.find_first_of("\"'<") != std::string_view::npos) {
    return error_at(start, "invalid opening tag");
  }
  if (pos >= text.size()) return error_at(start, "unterminated opening tag");

  Token token;
  token.start = start;
  token.name = name;
  while (true) {
    const std::size_t before_space = pos;
    while (pos < text.size() && is_xml_space(text[pos])) ++pos;
    if (pos >= text.size()) return error_at(start, "unterminated opening tag");
    const bool after_space = pos > before_space;
    if (text[pos] == '>') {
      token.kind = TokenKind::StartTag;
      token.end = pos + 1;
      break;
    }
    if (text[pos] == '/' && pos + 1 < text.size() && text[pos + 1] == '>') {
      token.kind = TokenKind::EmptyElementTag;
      token.slash = pos;
      token.end = pos + 2;
      break;
    }
    // An attribute.
    const std::size_t attribute_start = pos;
    if (!after_space) return error_at(attribute_start, "attribute requires whitespace");
    while (pos < text.size() && !is_xml_space(text[pos]) &&
           std::string_view("\"'/<=>").find(text[pos]) == std::string_view::npos) {
      ++pos;
    }
    const std::string_view attribute_name = text.substr(attribute_start, pos - attribute_start);
    if (attribute_name.empty()) return error_at(attribute_start, "invalid attribute name");
    for (const Attribute& earlier : token.attributes) {
      if (earlier.name == attribute_name) return error_at(pos, "duplicate attribute");
    }
    while (pos < text.size() && is_xml_space(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] != '=') return error_at(pos, "attribute requires equals");
    ++pos;
    while (pos < text.size() && is_xml_space(text[pos])) ++pos;
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
      return error_at(pos, "attribute requires quotes");
    const char quote = text[pos];
    const std::size_t value_start = ++pos;
    while (pos < text.size() && text[pos] != quote) {
      if (text[pos] == '<') return error_at(pos, "unescaped angle in attribute");
      ++pos;
    }
    if (pos >= text.size()) return error_at(value_start, "unterminated attribute");
    token.attributes.push_back(Attribute{attribute_name, value_start, pos, quote});
    ++pos;
    if (pos >= text.size()) return error_at(start, "unterminated opening tag");
  }
  cursor = token.end;
  return token;
}

}  // namespace

bool is_xml_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

const Attribute* Token::attribute(std::string_view wanted) const {
  for (const Attribute& a : attributes) {
    if (a.name == wanted) return &a;
  }
  return nullptr;
}

std::expected<Token, TokenError> next_token(std::string_view text, std::size_t& cursor) {
  if (cursor >= text.size()) {
    Token token;
    token.kind = TokenKind::End;
    token.start = token.end = text.size();
    return token;
  }
  if (text[cursor] != '<') {
    std::size_t end = text.find('<', cursor);
    if (end == std::string_view::npos) end = text.size();
    Token token;
    token.kind = TokenKind::Text;
    token.start = cursor;
    token.end = end;
    cursor = end;
    return token;
  }
  const std::string_view rest = text.substr(cursor);
  if (rest.starts_with("<![CDATA[")) {
    return delimited(text, cursor, TokenKind::CData, cursor + 9, "]]>", "unterminated CDATA");
  }
  if (rest.starts_with("<!--")) {
    return delimited(text, cursor, TokenKind::Comment, cursor + 4, "-->", "unterminated comment");
  }
  if (rest.starts_with("<?")) {
    return delimited(text, cursor, TokenKind::ProcessingInstruction, cursor + 2, "?>",
                     "unterminated processing instruction");
  }
  if (rest.starts_with("<!")) return declaration(text, cursor);
  if (rest.starts_with("</")) return end_tag(text, cursor);
  return start_tag(text, cursor);
}

}  // namespace vantrell::im_rich_xml
