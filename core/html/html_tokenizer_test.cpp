#include "core/html/html_tokenizer.h"

#include <gtest/gtest.h>

#include "core/html/html_entities.h"

namespace vantrell::html {
namespace {

using Tokens = std::vector<Token>;

std::string show(const Token& token) {
  struct Visitor {
    std::string operator()(const StartTag& t) const {
      std::string out = "<" + t.name;
      for (const auto& a : t.attributes) out += " " + a.name + "=" + a.value;
      return out + (t.self_closing ? "/>" : ">");
    }
    std::string operator()(const EndTag& t) const { return "</" + t.name + ">"; }
    std::string operator()(const Comment& t) const { return "<!--" + t.text + "-->"; }
    std::string operator()(const Doctype& t) const { return "<!DOCTYPE " + t.name.value_or("?") + ">"; }
    std::string operator()(const Characters& t) const { return "'" + t.text + "'"; }
    std::string operator()(const NullCharacter&) const { return "NUL"; }
    std::string operator()(const ParseError& t) const { return "error:" + t.code; }
    std::string operator()(const EndOfFile&) const { return "EOF"; }
  };
  return std::visit(Visitor{}, token);
}

}  // namespace

void PrintTo(const Token& token, std::ostream* out) { *out << show(token); }

namespace {

Token start(std::string name, std::vector<Attribute> attributes = {}, bool self_closing = false) {
  return StartTag{std::move(name), std::move(attributes), self_closing};
}
Token text(std::string s) { return Characters{std::move(s)}; }
Token err(std::string code) { return ParseError{std::move(code)}; }

// Standard tokenizer cases in the data state.
TEST(HtmlTokenizer, StandardCases) {
  struct Case {
    const char* input;
    Tokens want;
  } cases[] = {
      {"<h a='b'>", {start("h", {{"a", "b"}}), EndOfFile{}}},
      {"<h a=b>", {start("h", {{"a", "b"}}), EndOfFile{}}},
      {"<h a>", {start("h", {{"a", ""}}), EndOfFile{}}},
      {"<H A=\"B\">", {start("h", {{"a", "B"}}), EndOfFile{}}},
      {"<br/>", {start("br", {}, true), EndOfFile{}}},
      {"</h>", {EndTag{"h"}, EndOfFile{}}},
      {"<a a=1 a=2>", {err("duplicate-attribute"), start("a", {{"a", "1"}}), EndOfFile{}}},
      {"<!-- x -->", {Comment{" x "}, EndOfFile{}}},
      {"<!---->", {Comment{""}, EndOfFile{}}},
      {"<!-->", {err("abrupt-closing-of-empty-comment"), Comment{""}, EndOfFile{}}},
      {"<!--a--!>", {err("incorrectly-closed-comment"), Comment{"a"}, EndOfFile{}}},
      {"<!DOCTYPE html>", {Doctype{"html", {}, {}, false}, EndOfFile{}}},
      {"<!doctype html PUBLIC \"p\" 's'>", {Doctype{"html", "p", "s", false}, EndOfFile{}}},
      {"<!DOCTYPE>", {err("missing-doctype-name"), Doctype{{}, {}, {}, true}, EndOfFile{}}},
      {"a\r\nb\rc", {text("a\nb\nc"), EndOfFile{}}},
      {"&amp;&lt;&#x41;&#66;", {text("&<AB"), EndOfFile{}}},
      {"&amp", {err("missing-semicolon-after-character-reference"), text("&"), EndOfFile{}}},
      {"&notit;", {err("missing-semicolon-after-character-reference"), text("\xC2\xACit;"), EndOfFile{}}},
      {"&#0;", {err("null-character-reference"), text("\xEF\xBF\xBD"), EndOfFile{}}},
      {"&#x80;", {err("control-character-reference"), text("\xE2\x82\xAC"), EndOfFile{}}},
      {"&#xD800;", {err("surrogate-character-reference"), text("\xEF\xBF\xBD"), EndOfFile{}}},
      {"&#x110000;", {err("character-reference-outside-unicode-range"), text("\xEF\xBF\xBD"), EndOfFile{}}},
      {"&#;", {err("absence-of-digits-in-numeric-character-reference"), text("&#;"), EndOfFile{}}},
      {"&zzzz;", {err("unknown-named-character-reference"), text("&zzzz;"), EndOfFile{}}},
      {"<a b='&notit'>", {start("a", {{"b", "&notit"}}), EndOfFile{}}},
      {"<a b='&amp=x'>", {start("a", {{"b", "&amp=x"}}), EndOfFile{}}},
      {"<a b='&amp;=x'>", {start("a", {{"b", "&=x"}}), EndOfFile{}}},
      {"<", {err("eof-before-tag-name"), text("<"), EndOfFile{}}},
      {"</>", {err("missing-end-tag-name"), EndOfFile{}}},
      {"<?xml?>", {err("unexpected-question-mark-instead-of-tag-name"), Comment{"?xml?"}, EndOfFile{}}},
      {"< a>", {err("invalid-first-character-of-tag-name"), text("< a>"), EndOfFile{}}},
      {"<a", {err("eof-in-tag"), EndOfFile{}}},
      {"a\0b", {text("a"), err("unexpected-null-character"), NullCharacter{}, text("b"), EndOfFile{}}},
      {"<![CDATA[x]]>", {err("cdata-in-html-content"), Comment{"[CDATA[x]]"}, EndOfFile{}}},
      {"<a b=\"c\"d>", {err("missing-whitespace-between-attributes"), start("a", {{"b", "c"}, {"d", ""}}), EndOfFile{}}},
  };
  for (const auto& c : cases) {
    std::string input = c.input;
    if (input == "a") input = std::string("a\0b", 3);
    EXPECT_EQ(tokenize_all(input), c.want) << c.input;
  }
}

class Switching final : public TokenSink {
 public:
  std::optional<TextState> process_token(Token token) override {
    std::optional<TextState> next;
    if (auto* tag = std::get_if<StartTag>(&token); tag && tag->name == "style") next = TextState::Rawtext;
    if (auto* tag = std::get_if<StartTag>(&token); tag && tag->name == "title") next = TextState::Rcdata;
    if (auto* tag = std::get_if<StartTag>(&token)) open += tag->self_closing ? 0 : 1;
    if (std::holds_alternative<EndTag>(token)) --open;
    tokens.push_back(std::move(token));
    return next;
  }
  bool in_foreign_content() const override { return foreign && open > 0; }
  Tokens tokens;
  int open = 0;
  bool foreign = false;
};

TEST(HtmlTokenizer, SinkSwitchesToRawTextStates) {
  Switching sink;
  tokenize("<style><b>&amp;</x></style><title>&amp;</title>", sink);
  Tokens want = {start("style"), text("<b>&amp;</x>"), EndTag{"style"}, start("title"), text("&"),
                 EndTag{"title"}, EndOfFile{}};
  EXPECT_EQ(sink.tokens, want);
}

TEST(HtmlTokenizer, CdataOnlyInForeignContent) {
  Switching sink;
  sink.foreign = true;
  tokenize("<![CDATA[a]]><svg><![CDATA[x<y]]]></svg><![CDATA[b]]>", sink);
  Tokens want = {err("cdata-in-html-content"), Comment{"[CDATA[a]]"}, start("svg"), text("x<y]"),
                 EndTag{"svg"}, err("cdata-in-html-content"), Comment{"[CDATA[b]]"}, EndOfFile{}};
  EXPECT_EQ(sink.tokens, want);
}

TEST(HtmlEntities, GeneratedTableIsSortedAndComplete) {
  auto references = named_references();
  EXPECT_EQ(references.size(), 2231u);
  EXPECT_TRUE(std::is_sorted(references.begin(), references.end(),
                             [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; }));
}

}  // namespace
}  // namespace vantrell::html
