#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

// The small XML tokenizer under the instant-messaging rich-edit reader. It
// reads one token at a byte cursor and is strict about tags and attributes;
// everything else (entities, names) is judged by the reader above it.
namespace vantrell::im_rich_xml {

enum class TokenKind {
  End,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  Declaration,
  EndTag,
  StartTag,
  EmptyElementTag,
};

// An attribute of a start tag: the name and the raw value between the
// quotes, as byte positions in the tokenized text.
struct Attribute {
  std::string_view name;
  std::size_t value_start = 0;
  std::size_t value_end = 0;
  char quote = '"';
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t start = 0;
  std::size_t end = 0;
  // Start, empty-element and end tags: the element's name.
  std::string_view name;
  std::vector<Attribute> attributes;
  // Empty-element tags: the position of the "/" of "/>".
  std::size_t slash = 0;

  bool is_element() const { return kind == TokenKind::StartTag || kind == TokenKind::EmptyElementTag; }
  const Attribute* attribute(std::string_view wanted) const;
};

// Why a token could not be read, and where.
struct TokenError {
  std::size_t offset = 0;
  std::string reason;
};

// Reads the token at `cursor` and moves the cursor to its end.
std::expected<Token, TokenError> next_token(std::string_view text, std::size_t& cursor);

// Tokenizer white space: tab, line feed, form feed, carriage return, space.
bool is_xml_space(char c);

}  // namespace vantrell::im_rich_xml
