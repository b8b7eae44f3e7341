#include "ui/framework/keymap.h"

#include <algorithm>

namespace vantrell::ui {

Result<KeyBinding> KeyBinding::make(std::string_view keystroke, const Action& action, std::string_view context) {
  auto k = Keystroke::parse(keystroke);
  if (!k) return fail(k.error());
  auto p = ContextPredicate::parse(context);
  if (!p) return fail(p.error());
  return KeyBinding{std::move(*k), std::shared_ptr<const Action>(action.boxed_clone()), std::move(*p)};
}

void Keymap::add(KeyBinding binding) {
  std::vector<std::size_t>& same_key = by_key_[binding.keystroke.key];
  for (std::size_t i : same_key) {
    Entry& e = entries_[i];
    if (e.binding.keystroke.same_key(binding.keystroke) && e.binding.action->equals(*binding.action) &&
        e.binding.predicate.text() == binding.predicate.text()) {
      e.order = ++next_order_;
      return;
    }
  }
  same_key.push_back(entries_.size());
  entries_.push_back({std::move(binding), ++next_order_});
}

Status Keymap::bind(std::string_view keystroke, const Action& action, std::string_view context) {
  auto b = KeyBinding::make(keystroke, action, context);
  if (!b) return fail(b.error());
  add(std::move(*b));
  return {};
}

std::vector<const KeyBinding*> Keymap::bindings_for(const Keystroke& keystroke, KeyContextPath path) const {
  std::vector<const KeyBinding*> out;
  auto it = by_key_.find(std::string_view(keystroke.key));
  if (it == by_key_.end()) return out;
  struct Match {
    int depth;
    uint64_t order;
    const KeyBinding* binding;
  };
  std::vector<Match> matches;
  for (std::size_t i : it->second) {
    const Entry& e = entries_[i];
    if (e.binding.keystroke.modifiers != keystroke.modifiers) continue;
    if (auto depth = e.binding.predicate.match_depth(path)) matches.push_back({*depth, e.order, &e.binding});
  }
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return a.depth != b.depth ? a.depth > b.depth : a.order > b.order; });
  out.reserve(matches.size());
  for (const Match& m : matches) out.push_back(m.binding);
  return out;
}

std::vector<const KeyBinding*> Keymap::bindings_for_action(ActionTypeId type) const {
  std::vector<const Entry*> found;
  for (const Entry& e : entries_) {
    if (e.binding.action->type_id() == type) found.push_back(&e);
  }
  std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::vector<const KeyBinding*> out;
  for (const Entry* e : found) out.push_back(&e->binding);
  return out;
}

}  // namespace vantrell::ui
