#include "core/html/html_tokenizer.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/html/html_entities.h"

namespace vantrell::html {
namespace {

constexpr char32_t kEof = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

enum class State {
  Data, Rcdata, Rawtext, ScriptData, Plaintext, TagOpen, EndTagOpen, TagName,
  RawLessThan, RawEndTagOpen, RawEndTagName,
  BeforeAttributeName, AttributeName, AfterAttributeName, BeforeAttributeValue,
  AttributeValueDouble, AttributeValueSingle, AttributeValueUnquoted, AfterAttributeValueQuoted,
  SelfClosingStartTag, BogusComment, MarkupDeclarationOpen,
  CommentStart, CommentStartDash, CommentState, CommentLessThan, CommentLessThanBang,
  CommentLessThanBangDash, CommentLessThanBangDashDash, CommentEndDash, CommentEnd, CommentEndBang,
  DoctypeState, BeforeDoctypeName, DoctypeName, AfterDoctypeName,
  AfterDoctypePublicKeyword, BeforeDoctypePublicId, DoctypePublicIdDouble, DoctypePublicIdSingle,
  AfterDoctypePublicId, BetweenDoctypeIds, AfterDoctypeSystemKeyword, BeforeDoctypeSystemId,
  DoctypeSystemIdDouble, DoctypeSystemIdSingle, AfterDoctypeSystemId, BogusDoctype,
  CdataSection, CdataSectionBracket, CdataSectionEnd,
};

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char32_t c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_ascii_alnum(char32_t c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
bool is_space(char32_t c) { return c == '\t' || c == '\n' || c == '\f' || c == ' '; }
char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Numeric references to these code points stand for the Windows-1252
// characters the standard names.
char32_t windows_1252(char32_t c) {
  static constexpr char32_t kTable[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return c >= 0x80 && c <= 0x9F ? kTable[c - 0x80] : c;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenSink& sink) : sink_(sink) { decode(input); }

  void run() {
    while (!done_) step();
  }

 private:
  // --- input ---
  void decode(std::string_view input) {
    std::size_t pos = 0;
    if (input.starts_with("\xEF\xBB\xBF")) pos = 3;
    while (pos < input.size()) {
      auto c = text::decode_utf8_at(input, pos);
      if (!c) {
        ++pos;
        chars_.push_back(kReplacement);
        continue;
      }
      if (*c == '\r') {
        chars_.push_back('\n');
        if (pos < input.size() && input[pos] == '\n') ++pos;
        continue;
      }
      chars_.push_back(*c);
    }
  }
  char32_t next() { return pos_ < chars_.size() ? chars_[pos_++] : (++pos_, kEof); }
  void reconsume() { --pos_; }
  bool lookahead(std::u32string_view word, bool ignore_case) const {
    if (pos_ + word.size() > chars_.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char32_t c = chars_[pos_ + i];
      if (ignore_case ? lower(c) != lower(word[i]) : c != word[i]) return false;
    }
    return true;
  }

  // --- output ---
  static void append(std::string& out, char32_t c) { text::append_utf8(out, c); }
  void emit_char(char32_t c) { append(pending_text_, c); }
  void flush_text() {
    if (pending_text_.empty()) return;
    std::string text = std::move(pending_text_);
    pending_text_.clear();
    deliver(Characters{std::move(text)});
  }
  void deliver(Token token) {
    auto switch_to = sink_.process_token(std::move(token));
    if (!switch_to) return;
    switch (*switch_to) {
      case TextState::Data: state_ = State::Data; break;
      case TextState::Rcdata: state_ = State::Rcdata; break;
      case TextState::Rawtext: state_ = State::Rawtext; break;
      case TextState::ScriptData: state_ = State::ScriptData; break;
      case TextState::Plaintext: state_ = State::Plaintext; break;
    }
    raw_state_ = state_;
  }
  void emit(Token token) {
    flush_text();
    deliver(std::move(token));
  }
  void error(const char* code) {
    flush_text();
    deliver(ParseError{code});
  }
  void emit_null() {
    flush_text();
    deliver(NullCharacter{});
  }
  void emit_tag() {
    if (tag_is_end_) {
      if (!tag_.attributes.empty()) error("end-tag-with-attributes");
      if (tag_.self_closing) error("end-tag-with-trailing-solidus");
      emit(EndTag{std::move(tag_.name)});
    } else {
      last_start_tag_ = tag_.name;
      emit(std::move(tag_));
    }
    tag_ = {};
  }
  void emit_eof() {
    emit(EndOfFile{});
    done_ = true;
  }
  void start_tag(bool end) {
    tag_ = {};
    tag_is_end_ = end;
  }
  void start_attribute() {
    finish_attribute();
    attribute_ = Attribute{};
    in_attribute_ = true;
  }
  void finish_attribute() {
    if (!in_attribute_) return;
    in_attribute_ = false;
    bool duplicate = std::any_of(tag_.attributes.begin(), tag_.attributes.end(),
                                 [&](const Attribute& a) { return a.name == attribute_.name; });
    if (duplicate) {
      error("duplicate-attribute");
    } else {
      tag_.attributes.push_back(std::move(attribute_));
    }
  }
  bool appropriate_end_tag() const { return !last_start_tag_.empty() && tag_.name == last_start_tag_; }

  // --- character references ---
  // Consumes a reference after "&"; the characters it stands for, or "&"
  // and nothing consumed.
  std::string character_reference(bool in_attribute) {
    char32_t c = next();
    if (is_ascii_alnum(c)) {
      reconsume();
      return named_reference(in_attribute);
    }
    if (c == '#') return numeric_reference();
    reconsume();
    return "&";
  }

  std::string named_reference(bool in_attribute) {
    // The longest name in the table that the input starts with.
    auto references = named_references();
    std::string candidate;
    const NamedReference* best = nullptr;
    std::size_t best_length = 0;
    for (std::size_t i = pos_; i < chars_.size() && candidate.size() < 40; ++i) {
      char32_t c = chars_[i];
      if (c > 0x7F) break;
      candidate += static_cast<char>(c);
      auto it = std::lower_bound(references.begin(), references.end(), candidate,
                                 [](const NamedReference& r, const std::string& name) { return r.name < name; });
      if (it != references.end() && it->name == candidate) {
        best = &*it;
        best_length = candidate.size();
      }
      if (it == references.end() || !it->name.starts_with(candidate)) break;
    }
    if (!best) {
      // Ambiguous ampersand: the alphanumerics pass through as text.
      std::string out = "&";
      std::size_t i = pos_;
      while (i < chars_.size() && is_ascii_alnum(chars_[i])) append(out, chars_[i++]);
      if (i < chars_.size() && chars_[i] == ';' && out.size() > 1) error("unknown-named-character-reference");
      pos_ = i;
      return out;
    }
    bool ends_with_semicolon = best->name.ends_with(';');
    char32_t after = pos_ + best_length < chars_.size() ? chars_[pos_ + best_length] : kEof;
    if (in_attribute && !ends_with_semicolon && (after == '=' || is_ascii_alnum(after))) {
      std::string out = "&";
      for (std::size_t i = 0; i < best_length; ++i) append(out, chars_[pos_ + i]);
      pos_ += best_length;
      return out;
    }
    pos_ += best_length;
    if (!ends_with_semicolon) error("missing-semicolon-after-character-reference");
    return std::string(best->characters);
  }

  std::string numeric_reference() {
    bool hex = false;
    char32_t c = next();
    if (c == 'x' || c == 'X') {
      hex = true;
    } else {
      reconsume();
    }
    std::size_t digits_start = pos_;
    std::uint64_t value = 0;
    while (true) {
      c = next();
      bool digit = hex ? is_ascii_hex(c) : is_ascii_digit(c);
      if (!digit) break;
      std::uint32_t d = is_ascii_digit(c) ? c - '0' : (lower(c) - 'a' + 10);
      value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + d, 0x110000);
    }
    if (pos_ - 1 == digits_start) {
      // "&#" or "&#x" without digits: not a reference.
      pos_ = digits_start;
      error("absence-of-digits-in-numeric-character-reference");
      std::string out = "&#";
      if (hex) out += static_cast<char>(chars_[digits_start - 1]);
      return out;
    }
    if (c != ';') {
      reconsume();
      error("missing-semicolon-after-character-reference");
    }
    char32_t code = static_cast<char32_t>(value);
    if (code == 0) {
      error("null-character-reference");
      code = kReplacement;
    } else if (value > 0x10FFFF) {
      error("character-reference-outside-unicode-range");
      code = kReplacement;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      error("surrogate-character-reference");
      code = kReplacement;
    } else if (code >= 0x80 && code <= 0x9F) {
      error("control-character-reference");
      code = windows_1252(code);
    }
    std::string out;
    append(out, code);
    return out;
  }

  void step();

  TokenSink& sink_;
  std::u32string chars_;
  std::size_t pos_ = 0;
  State state_ = State::Data;
  State raw_state_ = State::Data;  // the text state a raw "<" returns to
  bool done_ = false;
  std::string pending_text_;
  StartTag tag_;
  bool tag_is_end_ = false;
  Attribute attribute_;
  bool in_attribute_ = false;
  std::string last_start_tag_;
  std::string temp_;  // the end tag name read in a raw text state
  Comment comment_;
  Doctype doctype_;
};

void Tokenizer::step() {
  char32_t c = next();
  switch (state_) {
    case State::Data:
      if (c == '&') return pending_text_ += character_reference(false), void();
      if (c == '<') return state_ = State::TagOpen, void();
      if (c == 0) return error("unexpected-null-character"), emit_null();
      if (c == kEof) return emit_eof();
      return emit_char(c);
    case State::Rcdata:
      if (c == '&') return pending_text_ += character_reference(false), void();
      [[fallthrough]];
    case State::Rawtext:
    case State::ScriptData:
      if (c == '<') return raw_state_ = state_, state_ = State::RawLessThan, void();
      if (c == 0) return error("unexpected-null-character"), emit_char(kReplacement);
      if (c == kEof) return emit_eof();
      return emit_char(c);
    case State::Plaintext:
      if (c == 0) return error("unexpected-null-character"), emit_char(kReplacement);
      if (c == kEof) return emit_eof();
      return emit_char(c);
    case State::TagOpen:
      if (c == '!') return state_ = State::MarkupDeclarationOpen, void();
      if (c == '/') return state_ = State::EndTagOpen, void();
      if (is_ascii_alpha(c)) return start_tag(false), reconsume(), state_ = State::TagName, void();
      if (c == '?') {
        error("unexpected-question-mark-instead-of-tag-name");
        comment_ = {};
        reconsume();
        state_ = State::BogusComment;
        return;
      }
      if (c == kEof) return error("eof-before-tag-name"), emit_char('<'), emit_eof();
      error("invalid-first-character-of-tag-name");
      emit_char('<');
      reconsume();
      state_ = State::Data;
      return;
    case State::EndTagOpen:
      if (is_ascii_alpha(c)) return start_tag(true), reconsume(), state_ = State::TagName, void();
      if (c == '>') return error("missing-end-tag-name"), state_ = State::Data, void();
      if (c == kEof) return error("eof-before-tag-name"), emit_char('<'), emit_char('/'), emit_eof();
      error("invalid-first-character-of-tag-name");
      comment_ = {};
      reconsume();
      state_ = State::BogusComment;
      return;
    case State::TagName:
      if (is_space(c)) return state_ = State::BeforeAttributeName, void();
      if (c == '/') return state_ = State::SelfClosingStartTag, void();
      if (c == '>') return state_ = State::Data, emit_tag();
      if (c == 0) return error("unexpected-null-character"), append(tag_.name, kReplacement);
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      return append(tag_.name, lower(c));
    case State::RawLessThan:
      if (c == '/') return temp_.clear(), state_ = State::RawEndTagOpen, void();
      emit_char('<');
      reconsume();
      state_ = raw_state_;
      return;
    case State::RawEndTagOpen:
      if (is_ascii_alpha(c)) return start_tag(true), reconsume(), state_ = State::RawEndTagName, void();
      emit_char('<');
      emit_char('/');
      reconsume();
      state_ = raw_state_;
      return;
    case State::RawEndTagName: {
      if (appropriate_end_tag()) {
        if (is_space(c)) return state_ = State::BeforeAttributeName, void();
        if (c == '/') return state_ = State::SelfClosingStartTag, void();
        if (c == '>') return state_ = State::Data, emit_tag();
      }
      if (is_ascii_alpha(c)) {
        append(tag_.name, lower(c));
        append(temp_, c);
        return;
      }
      emit_char('<');
      emit_char('/');
      pending_text_ += temp_;
      reconsume();
      state_ = raw_state_;
      return;
    }
    case State::BeforeAttributeName:
      if (is_space(c)) return;
      if (c == '/' || c == '>' || c == kEof) return reconsume(), state_ = State::AfterAttributeName, void();
      if (c == '=') {
        error("unexpected-equals-sign-before-attribute-name");
        start_attribute();
        append(attribute_.name, c);
        state_ = State::AttributeName;
        return;
      }
      start_attribute();
      reconsume();
      state_ = State::AttributeName;
      return;
    case State::AttributeName:
      if (is_space(c) || c == '/' || c == '>' || c == kEof) return reconsume(), state_ = State::AfterAttributeName, void();
      if (c == '=') return state_ = State::BeforeAttributeValue, void();
      if (c == 0) return error("unexpected-null-character"), append(attribute_.name, kReplacement);
      if (c == '"' || c == '\'' || c == '<') error("unexpected-character-in-attribute-name");
      return append(attribute_.name, lower(c));
    case State::AfterAttributeName:
      if (is_space(c)) return;
      if (c == '/') return finish_attribute(), state_ = State::SelfClosingStartTag, void();
      if (c == '=') return state_ = State::BeforeAttributeValue, void();
      if (c == '>') return finish_attribute(), state_ = State::Data, emit_tag();
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      start_attribute();
      reconsume();
      state_ = State::AttributeName;
      return;
    case State::BeforeAttributeValue:
      if (is_space(c)) return;
      if (c == '"') return state_ = State::AttributeValueDouble, void();
      if (c == '\'') return state_ = State::AttributeValueSingle, void();
      if (c == '>') {
        error("missing-attribute-value");
        finish_attribute();
        state_ = State::Data;
        return emit_tag();
      }
      reconsume();
      state_ = State::AttributeValueUnquoted;
      return;
    case State::AttributeValueDouble:
    case State::AttributeValueSingle: {
      char32_t quote = state_ == State::AttributeValueDouble ? '"' : '\'';
      if (c == quote) return state_ = State::AfterAttributeValueQuoted, void();
      if (c == '&') return attribute_.value += character_reference(true), void();
      if (c == 0) return error("unexpected-null-character"), append(attribute_.value, kReplacement);
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      return append(attribute_.value, c);
    }
    case State::AttributeValueUnquoted:
      if (is_space(c)) return finish_attribute(), state_ = State::BeforeAttributeName, void();
      if (c == '&') return attribute_.value += character_reference(true), void();
      if (c == '>') return finish_attribute(), state_ = State::Data, emit_tag();
      if (c == 0) return error("unexpected-null-character"), append(attribute_.value, kReplacement);
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
        error("unexpected-character-in-unquoted-attribute-value");
      }
      return append(attribute_.value, c);
    case State::AfterAttributeValueQuoted:
      if (is_space(c)) return finish_attribute(), state_ = State::BeforeAttributeName, void();
      if (c == '/') return finish_attribute(), state_ = State::SelfClosingStartTag, void();
      if (c == '>') return finish_attribute(), state_ = State::Data, emit_tag();
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      error("missing-whitespace-between-attributes");
      finish_attribute();
      reconsume();
      state_ = State::BeforeAttributeName;
      return;
    case State::SelfClosingStartTag:
      if (c == '>') return tag_.self_closing = true, state_ = State::Data, emit_tag();
      if (c == kEof) return error("eof-in-tag"), emit_eof();
      error("unexpected-solidus-in-tag");
      reconsume();
      state_ = State::BeforeAttributeName;
      return;
    case State::BogusComment:
      if (c == '>') return state_ = State::Data, emit(std::move(comment_));
      if (c == kEof) return emit(std::move(comment_)), emit_eof();
      if (c == 0) return error("unexpected-null-character"), append(comment_.text, kReplacement);
      return append(comment_.text, c);
    case State::MarkupDeclarationOpen:
      reconsume();
      if (lookahead(U"--", false)) {
        pos_ += 2;
        comment_ = {};
        state_ = State::CommentStart;
        return;
      }
      if (lookahead(U"doctype", true)) {
        pos_ += 7;
        state_ = State::DoctypeState;
        return;
      }
      if (lookahead(U"[CDATA[", false) && sink_.in_foreign_content()) {
        pos_ += 7;
        state_ = State::CdataSection;
        return;
      }
      error(lookahead(U"[CDATA[", false) ? "cdata-in-html-content" : "incorrectly-opened-comment");
      comment_ = {};
      state_ = State::BogusComment;
      return;
    case State::CommentStart:
      if (c == '-') return state_ = State::CommentStartDash, void();
      if (c == '>') return error("abrupt-closing-of-empty-comment"), state_ = State::Data, emit(std::move(comment_));
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentStartDash:
      if (c == '-') return state_ = State::CommentEnd, void();
      if (c == '>') return error("abrupt-closing-of-empty-comment"), state_ = State::Data, emit(std::move(comment_));
      if (c == kEof) return error("eof-in-comment"), emit(std::move(comment_)), emit_eof();
      comment_.text += '-';
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentState:
      if (c == '<') return append(comment_.text, c), state_ = State::CommentLessThan, void();
      if (c == '-') return state_ = State::CommentEndDash, void();
      if (c == 0) return error("unexpected-null-character"), append(comment_.text, kReplacement);
      if (c == kEof) return error("eof-in-comment"), emit(std::move(comment_)), emit_eof();
      return append(comment_.text, c);
    case State::CommentLessThan:
      if (c == '!') return append(comment_.text, c), state_ = State::CommentLessThanBang, void();
      if (c == '<') return append(comment_.text, c);
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentLessThanBang:
      if (c == '-') return state_ = State::CommentLessThanBangDash, void();
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentLessThanBangDash:
      if (c == '-') return state_ = State::CommentLessThanBangDashDash, void();
      reconsume();
      state_ = State::CommentEndDash;
      return;
    case State::CommentLessThanBangDashDash:
      if (c != '>' && c != kEof) error("nested-comment");
      reconsume();
      state_ = State::CommentEnd;
      return;
    case State::CommentEndDash:
      if (c == '-') return state_ = State::CommentEnd, void();
      if (c == kEof) return error("eof-in-comment"), emit(std::move(comment_)), emit_eof();
      comment_.text += '-';
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentEnd:
      if (c == '>') return state_ = State::Data, emit(std::move(comment_));
      if (c == '!') return state_ = State::CommentEndBang, void();
      if (c == '-') return comment_.text += '-', void();
      if (c == kEof) return error("eof-in-comment"), emit(std::move(comment_)), emit_eof();
      comment_.text += "--";
      reconsume();
      state_ = State::CommentState;
      return;
    case State::CommentEndBang:
      if (c == '-') return comment_.text += "--!", state_ = State::CommentEndDash, void();
      if (c == '>') return error("incorrectly-closed-comment"), state_ = State::Data, emit(std::move(comment_));
      if (c == kEof) return error("eof-in-comment"), emit(std::move(comment_)), emit_eof();
      comment_.text += "--!";
      reconsume();
      state_ = State::CommentState;
      return;
    case State::DoctypeState:
      doctype_ = {};
      if (is_space(c)) return state_ = State::BeforeDoctypeName, void();
      if (c == '>') return reconsume(), state_ = State::BeforeDoctypeName, void();
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      error("missing-whitespace-before-doctype-name");
      reconsume();
      state_ = State::BeforeDoctypeName;
      return;
    case State::BeforeDoctypeName:
      if (is_space(c)) return;
      if (c == '>') {
        error("missing-doctype-name");
        doctype_.force_quirks = true;
        state_ = State::Data;
        return emit(std::move(doctype_));
      }
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      doctype_.name = std::string();
      if (c == 0) {
        error("unexpected-null-character");
        append(*doctype_.name, kReplacement);
      } else {
        append(*doctype_.name, lower(c));
      }
      state_ = State::DoctypeName;
      return;
    case State::DoctypeName:
      if (is_space(c)) return state_ = State::AfterDoctypeName, void();
      if (c == '>') return state_ = State::Data, emit(std::move(doctype_));
      if (c == 0) return error("unexpected-null-character"), append(*doctype_.name, kReplacement);
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      return append(*doctype_.name, lower(c));
    case State::AfterDoctypeName:
      if (is_space(c)) return;
      if (c == '>') return state_ = State::Data, emit(std::move(doctype_));
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      reconsume();
      if (lookahead(U"public", true)) return pos_ += 6, state_ = State::AfterDoctypePublicKeyword, void();
      if (lookahead(U"system", true)) return pos_ += 6, state_ = State::AfterDoctypeSystemKeyword, void();
      error("invalid-character-sequence-after-doctype-name");
      doctype_.force_quirks = true;
      ++pos_;
      state_ = State::BogusDoctype;
      return;
    case State::AfterDoctypePublicKeyword:
    case State::AfterDoctypeSystemKeyword: {
      bool public_id = state_ == State::AfterDoctypePublicKeyword;
      if (is_space(c)) {
        state_ = public_id ? State::BeforeDoctypePublicId : State::BeforeDoctypeSystemId;
        return;
      }
      if (c == '"' || c == '\'') {
        error(public_id ? "missing-whitespace-after-doctype-public-keyword"
                        : "missing-whitespace-after-doctype-system-keyword");
        reconsume();
        state_ = public_id ? State::BeforeDoctypePublicId : State::BeforeDoctypeSystemId;
        return;
      }
      reconsume();
      state_ = public_id ? State::BeforeDoctypePublicId : State::BeforeDoctypeSystemId;
      return;
    }
    case State::BeforeDoctypePublicId:
    case State::BeforeDoctypeSystemId: {
      bool public_id = state_ == State::BeforeDoctypePublicId;
      if (is_space(c)) return;
      if (c == '"' || c == '\'') {
        (public_id ? doctype_.public_id : doctype_.system_id) = std::string();
        if (public_id) state_ = c == '"' ? State::DoctypePublicIdDouble : State::DoctypePublicIdSingle;
        else state_ = c == '"' ? State::DoctypeSystemIdDouble : State::DoctypeSystemIdSingle;
        return;
      }
      if (c == '>') {
        error(public_id ? "missing-doctype-public-identifier" : "missing-doctype-system-identifier");
        doctype_.force_quirks = true;
        state_ = State::Data;
        return emit(std::move(doctype_));
      }
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      error(public_id ? "missing-quote-before-doctype-public-identifier"
                      : "missing-quote-before-doctype-system-identifier");
      doctype_.force_quirks = true;
      reconsume();
      state_ = State::BogusDoctype;
      return;
    }
    case State::DoctypePublicIdDouble:
    case State::DoctypePublicIdSingle:
    case State::DoctypeSystemIdDouble:
    case State::DoctypeSystemIdSingle: {
      bool public_id = state_ == State::DoctypePublicIdDouble || state_ == State::DoctypePublicIdSingle;
      char32_t quote = state_ == State::DoctypePublicIdDouble || state_ == State::DoctypeSystemIdDouble ? '"' : '\'';
      std::string& id = public_id ? *doctype_.public_id : *doctype_.system_id;
      if (c == quote) return state_ = public_id ? State::AfterDoctypePublicId : State::AfterDoctypeSystemId, void();
      if (c == 0) return error("unexpected-null-character"), append(id, kReplacement);
      if (c == '>') {
        error(public_id ? "abrupt-doctype-public-identifier" : "abrupt-doctype-system-identifier");
        doctype_.force_quirks = true;
        state_ = State::Data;
        return emit(std::move(doctype_));
      }
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      return append(id, c);
    }
    case State::AfterDoctypePublicId:
    case State::BetweenDoctypeIds:
      if (is_space(c)) return state_ = State::BetweenDoctypeIds, void();
      if (c == '>') return state_ = State::Data, emit(std::move(doctype_));
      if (c == '"' || c == '\'') {
        if (state_ == State::AfterDoctypePublicId) {
          error("missing-whitespace-between-doctype-public-and-system-identifiers");
        }
        doctype_.system_id = std::string();
        state_ = c == '"' ? State::DoctypeSystemIdDouble : State::DoctypeSystemIdSingle;
        return;
      }
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      error("missing-quote-before-doctype-system-identifier");
      doctype_.force_quirks = true;
      reconsume();
      state_ = State::BogusDoctype;
      return;
    case State::AfterDoctypeSystemId:
      if (is_space(c)) return;
      if (c == '>') return state_ = State::Data, emit(std::move(doctype_));
      if (c == kEof) {
        error("eof-in-doctype");
        doctype_.force_quirks = true;
        return emit(std::move(doctype_)), emit_eof();
      }
      error("unexpected-character-after-doctype-system-identifier");
      reconsume();
      state_ = State::BogusDoctype;
      return;
    case State::BogusDoctype:
      if (c == '>') return state_ = State::Data, emit(std::move(doctype_));
      if (c == 0) return error("unexpected-null-character");
      if (c == kEof) return emit(std::move(doctype_)), emit_eof();
      return;
    case State::CdataSection:
      if (c == ']') return state_ = State::CdataSectionBracket, void();
      if (c == kEof) return error("eof-in-cdata"), emit_eof();
      return emit_char(c);
    case State::CdataSectionBracket:
      if (c == ']') return state_ = State::CdataSectionEnd, void();
      emit_char(']');
      reconsume();
      state_ = State::CdataSection;
      return;
    case State::CdataSectionEnd:
      if (c == ']') return emit_char(']');
      if (c == '>') return state_ = State::Data, void();
      emit_char(']');
      emit_char(']');
      reconsume();
      state_ = State::CdataSection;
      return;
  }
}

class Collector final : public TokenSink {
 public:
  std::optional<TextState> process_token(Token token) override {
    // Neighbouring character runs are one run for readers.
    if (auto* text = std::get_if<Characters>(&token); text && !tokens.empty()) {
      if (auto* previous = std::get_if<Characters>(&tokens.back())) {
        previous->text += text->text;
        return std::nullopt;
      }
    }
    tokens.push_back(std::move(token));
    return std::nullopt;
  }
  std::vector<Token> tokens;
};

}  // namespace

void tokenize(std::string_view input, TokenSink& sink) { Tokenizer(input, sink).run(); }

std::vector<Token> tokenize_all(std::string_view input) {
  Collector collector;
  tokenize(input, collector);
  return std::move(collector.tokens);
}

}  // namespace vantrell::html
