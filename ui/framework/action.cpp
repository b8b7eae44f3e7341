#include "ui/framework/action.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace vantrell::ui {

namespace {

// Filled by static initialisers of any translation unit, so built on first
// use rather than as a global of its own.
struct Registry {
  std::mutex mutex;
  std::deque<ActionRegistration> entries;  // stable addresses
  std::unordered_map<std::string_view, const ActionRegistration*> by_name;
  std::unordered_map<ActionTypeId, const ActionRegistration*> by_type;
};

Registry& registry() {
  static Registry* r =
      new Registry();  // lives to the process end: actions may be built from other statics' destructors
  return *r;
}

}  // namespace

bool register_action(ActionRegistration registration) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.by_name.contains(registration.name) || r.by_type.contains(registration.type)) return false;
  const ActionRegistration& stored = r.entries.emplace_back(std::move(registration));
  r.by_name.emplace(stored.name, &stored);
  r.by_type.emplace(stored.type, &stored);
  return true;
}

const ActionRegistration* find_action(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}

const ActionRegistration* find_action_type(ActionTypeId type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_type.find(type);
  return it == r.by_type.end() ? nullptr : it->second;
}

std::vector<const ActionRegistration*> registered_actions() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<const ActionRegistration*> out;
  out.reserve(r.entries.size());
  for (const ActionRegistration& e : r.entries) out.push_back(&e);
  return out;
}

Result<std::unique_ptr<Action>> build_action(std::string_view name, const json::Value& data) {
  const ActionRegistration* r = find_action(name);
  if (r == nullptr || r->build == nullptr) return fail(Error::not_found("action " + std::string(name)));
  return r->build(data);
}

}  // namespace vantrell::ui
