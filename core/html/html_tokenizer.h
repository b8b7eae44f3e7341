#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The tokenizer of the HTML standard: markup text to start and end tags,
// comments, doctypes and character runs, handed one by one to a sink.
// Element and attribute names are folded to ASCII lower case; character
// references are decoded; line breaks become LF. Parse errors reach the
// sink as tokens carrying the standard's error code ("eof-in-tag").
namespace vantrell::html {

struct Attribute {
  std::string name;
  std::string value;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

struct StartTag {
  std::string name;
  std::vector<Attribute> attributes;  // a repeated name keeps its first
  bool self_closing = false;
  friend bool operator==(const StartTag&, const StartTag&) = default;
};
struct EndTag {
  std::string name;
  friend bool operator==(const EndTag&, const EndTag&) = default;
};
struct Comment {
  std::string text;
  friend bool operator==(const Comment&, const Comment&) = default;
};
struct Doctype {
  std::optional<std::string> name;
  std::optional<std::string> public_id;
  std::optional<std::string> system_id;
  bool force_quirks = false;
  friend bool operator==(const Doctype&, const Doctype&) = default;
};
// A run of characters (never holding U+0000 from the data state).
struct Characters {
  std::string text;
  friend bool operator==(const Characters&, const Characters&) = default;
};
struct NullCharacter {
  friend bool operator==(const NullCharacter&, const NullCharacter&) = default;
};
struct ParseError {
  std::string code;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};
struct EndOfFile {
  friend bool operator==(const EndOfFile&, const EndOfFile&) = default;
};

using Token = std::variant<StartTag, EndTag, Comment, Doctype, Characters, NullCharacter, ParseError, EndOfFile>;

// The text states a consumer may switch the tokenizer into after a start
// tag (as a tree builder does for title, style, script, plaintext).
enum class TextState : std::uint8_t { Data, Rcdata, Rawtext, ScriptData, Plaintext };

class TokenSink {
 public:
  virtual ~TokenSink() = default;
  // Handles one token; may name the text state to go on in.
  virtual std::optional<TextState> process_token(Token token) = 0;
  // Asked when "<![" follows in markup: whether a CDATA section may open
  // here (the adjusted current node is not an HTML element).
  virtual bool in_foreign_content() const { return false; }
};

void tokenize(std::string_view input, TokenSink& sink);

// Every token of a text in the data state, for tests and simple readers.
std::vector<Token> tokenize_all(std::string_view input);

}  // namespace vantrell::html
