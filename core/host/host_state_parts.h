#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

// The typed parts of the host state that other subsystems own: each is one
// object per host, created during construction and reached under the host
// lock by its type.
namespace vantrell {

class HostStateParts {
 public:
  // The part of type T, or null when none was created.
  template <class T>
  T* find() const {
    auto it = parts_.find(std::type_index(typeid(T)));
    return it == parts_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Keeps `part` as the part of type T, replacing an earlier one.
  template <class T>
  T& put(std::shared_ptr<T> part) {
    T& ref = *part;
    parts_[std::type_index(typeid(T))] = std::move(part);
    return ref;
  }

  bool contains(std::type_index type) const { return parts_.contains(type); }
  void put_erased(std::type_index type, std::shared_ptr<void> part) { parts_[type] = std::move(part); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
};

// A factory for a part, registered before construction.
struct HostStatePartFactory {
  std::type_index type;
  std::function<std::shared_ptr<void>()> create;
};

template <class T>
HostStatePartFactory host_state_part() {
  return {std::type_index(typeid(T)), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); }};
}

}  // namespace vantrell
