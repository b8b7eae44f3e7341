#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/error.h"

namespace vantrell::json {
class Value;
}

// Actions: named commands that key bindings trigger and elements handle.
// Each action type has one full name "namespace::Name" and is registered
// with the process-wide registry by a static initialiser, so every name is
// known before the app starts.
namespace vantrell::ui {

// The identity of an action type: the address of a tag unique to the type.
using ActionTypeId = const void*;

template <class A>
ActionTypeId action_type_id() {
  static const char tag = 0;
  return &tag;
}

class Action {
 public:
  virtual ~Action() = default;
  virtual ActionTypeId type_id() const = 0;
  virtual std::unique_ptr<Action> boxed_clone() const = 0;
  // Actions without data are equal exactly when they are of one type.
  virtual bool equals(const Action& other) const { return type_id() == other.type_id(); }
  virtual std::string_view name() const = 0;
};

// An action that carries no data. `Derived` names itself with a static
// `kName`.
template <class Derived>
class UnitAction : public Action {
 public:
  ActionTypeId type_id() const final { return action_type_id<Derived>(); }
  std::unique_ptr<Action> boxed_clone() const final { return std::make_unique<Derived>(); }
  std::string_view name() const final { return Derived::kName; }
  friend bool operator==(const Derived&, const Derived&) { return true; }
};

// What the registry knows of an action type.
struct ActionRegistration {
  std::string_view name;
  ActionTypeId type = nullptr;
  // Makes an action from JSON data (unit actions ignore the data).
  std::unique_ptr<Action> (*build)(const json::Value& data) = nullptr;
  std::optional<std::string_view> json_schema;
  std::vector<std::string_view> deprecated_aliases;
  std::optional<std::string_view> deprecation_message;
  std::optional<std::string_view> documentation;
};

// Adds a registration; false when the name is taken already (the first one
// stays).
bool register_action(ActionRegistration registration);

template <class A>
bool register_unit_action() {
  ActionRegistration r;
  r.name = A::kName;
  r.type = action_type_id<A>();
  r.build = [](const json::Value&) -> std::unique_ptr<Action> { return std::make_unique<A>(); };
  return register_action(std::move(r));
}

const ActionRegistration* find_action(std::string_view name);
const ActionRegistration* find_action_type(ActionTypeId type);
// Every registration, in the order they were made.
std::vector<const ActionRegistration*> registered_actions();
// Builds the action registered under `name` from `data`.
Result<std::unique_ptr<Action>> build_action(std::string_view name, const json::Value& data);

}  // namespace vantrell::ui

// Declares the unit action `ns::Name` (full name "ns::Name") and registers it
// at process start, from every file that includes the declaration (the
// first registration stands). Use at global namespace scope.
#define VANTRELL_ACTION(ns, Name)                                                                      \
  namespace ns {                                                                                       \
  struct Name final : ::vantrell::ui::UnitAction<Name> {                                               \
    static constexpr std::string_view kName = #ns "::" #Name;                                          \
  };                                                                                                   \
  [[maybe_unused]] static const bool Name##_registered = ::vantrell::ui::register_unit_action<Name>(); \
  }
