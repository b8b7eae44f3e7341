#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace vantrell::ui {

// The key context an element carries: one or more names ("ClipPreview").
struct KeyContext {
  std::vector<std::string> names;

  // Names separated by white space.
  static KeyContext parse(std::string_view text);
  bool contains(std::string_view name) const;
  bool empty() const { return names.empty(); }
};

// The contexts from the window's root to the focus, root first.
using KeyContextPath = std::span<const KeyContext* const>;

// A context expression of a key binding: names, "!", "&&", "||" and
// parentheses ("ClipPreview && !ClipSearchInput"). It is evaluated against
// the key contexts on the path from the window's root to the focus: a name
// holds when any context on the path has it.
class ContextPredicate {
 public:
  // An empty text gives a predicate that always holds.
  static Result<ContextPredicate> parse(std::string_view text);

  // Where the predicate holds on `path` (root first): the index of the
  // deepest context that one of its names outside a negation refers to, -1
  // when it holds without such a name; nullopt when it does not hold.
  std::optional<int> match_depth(KeyContextPath path) const;
  const std::string& text() const { return text_; }

 private:
  struct Node {
    enum class Kind : unsigned char { Name, Not, And, Or } kind = Kind::Name;
    std::string name;
    int left = -1;
    int right = -1;
  };
  class Parser;
  std::optional<int> eval(int node, KeyContextPath path) const;

  std::vector<Node> nodes_;
  int root_ = -1;
  std::string text_;
};

}  // namespace vantrell::ui
