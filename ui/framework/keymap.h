#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"
#include "ui/framework/action.h"
#include "ui/framework/input_event.h"
#include "ui/framework/key_context.h"

namespace vantrell::ui {

// A keystroke that triggers an action where its context expression holds.
struct KeyBinding {
  Keystroke keystroke;
  std::shared_ptr<const Action> action;
  ContextPredicate predicate;

  static Result<KeyBinding> make(std::string_view keystroke, const Action& action, std::string_view context);
};

// The app's runtime keymap. Bindings are never removed.
class Keymap {
 public:
  // Adding a binding equal to one present (same keystroke, action type and
  // context text) keeps one copy, which then counts as the latest added.
  void add(KeyBinding binding);
  Status bind(std::string_view keystroke, const Action& action, std::string_view context);
  template <class A>
  Status bind(std::string_view keystroke, std::string_view context) {
    return bind(keystroke, A{}, context);
  }

  // The bindings of `keystroke` whose expression holds on `path` (root
  // first), best first: the deeper context first, and among equals the one
  // added later.
  std::vector<const KeyBinding*> bindings_for(const Keystroke& keystroke, KeyContextPath path) const;
  // Every binding of an action type, in the order added.
  std::vector<const KeyBinding*> bindings_for_action(ActionTypeId type) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    KeyBinding binding;
    uint64_t order = 0;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::vector<std::size_t>, KeyHash, std::equal_to<>> by_key_;
  uint64_t next_order_ = 0;
};

}  // namespace vantrell::ui
