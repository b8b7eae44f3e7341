#include "ui/framework/key_context.h"

#include <algorithm>

namespace vantrell::ui {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

KeyContext KeyContext::parse(std::string_view text) {
  KeyContext k;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) k.names.emplace_back(text.substr(start, i - start));
  }
  return k;
}

bool KeyContext::contains(std::string_view name) const {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Recursive descent over: or := and ("||" and)*; and := unary ("&&" unary)*;
// unary := "!" unary | "(" or ")" | name.
class ContextPredicate::Parser {
 public:
  Parser(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

  Result<int> parse_all() {
    auto root = parse_or();
    if (!root) return root;
    skip_space();
    if (pos_ != text_.size()) return error("unexpected text");
    return root;
  }

 private:
  Result<int> parse_or() {
    auto left = parse_and();
    if (!left) return left;
    while (take("||")) {
      auto right = parse_and();
      if (!right) return right;
      left = add({Node::Kind::Or, {}, *left, *right});
    }
    return left;
  }
  Result<int> parse_and() {
    auto left = parse_unary();
    if (!left) return left;
    while (take("&&")) {
      auto right = parse_unary();
      if (!right) return right;
      left = add({Node::Kind::And, {}, *left, *right});
    }
    return left;
  }
  Result<int> parse_unary() {
    if (take("!")) {
      auto inner = parse_unary();
      if (!inner) return inner;
      return add({Node::Kind::Not, {}, *inner, -1});
    }
    if (take("(")) {
      auto inner = parse_or();
      if (!inner) return inner;
      if (!take(")")) return error("missing \")\"");
      return inner;
    }
    skip_space();
    std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    if (pos_ == start) return error("expected a context name");
    return add({Node::Kind::Name, std::string(text_.substr(start, pos_ - start)), -1, -1});
  }

  bool take(std::string_view token) {
    skip_space();
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }
  int add(Node n) {
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size() - 1);
  }
  std::unexpected<Error> error(std::string_view what) const {
    return fail(Error::other("bad key context expression \"" + std::string(text_) + "\": " + std::string(what) +
                             " at " + std::to_string(pos_)));
  }

  std::string_view text_;
  std::vector<Node>& nodes_;
  std::size_t pos_ = 0;
};

Result<ContextPredicate> ContextPredicate::parse(std::string_view text) {
  ContextPredicate p;
  p.text_ = std::string(text);
  bool blank = std::all_of(text.begin(), text.end(), is_space);
  if (blank) return p;
  Parser parser(text, p.nodes_);
  auto root = parser.parse_all();
  if (!root) return fail(root.error());
  p.root_ = *root;
  return p;
}

std::optional<int> ContextPredicate::match_depth(KeyContextPath path) const {
  if (root_ < 0) return -1;
  return eval(root_, path);
}

std::optional<int> ContextPredicate::eval(int index, KeyContextPath path) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case Node::Kind::Name:
      for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i]->contains(n.name)) return static_cast<int>(i);
      }
      return std::nullopt;
    case Node::Kind::Not:
      return eval(n.left, path) ? std::nullopt : std::optional<int>(-1);
    case Node::Kind::And: {
      auto a = eval(n.left, path);
      if (!a) return std::nullopt;
      auto b = eval(n.right, path);
      if (!b) return std::nullopt;
      return std::max(*a, *b);
    }
    case Node::Kind::Or: {
      auto a = eval(n.left, path);
      auto b = eval(n.right, path);
      if (!a) return b;
      if (!b) return a;
      return std::max(*a, *b);
    }
  }
  return std::nullopt;
}

}  // namespace vantrell::ui
