#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace vantrell::ui {

// State that elements keep across frames under a key (usually the element's
// id within its enclosing ids): animation clocks, scroll offsets of
// containers without a handle, tooltip owners. An entry lives while every
// frame asks for it.
class ElementStateStore {
 public:
  template <class T, class F>
  std::shared_ptr<T> get(const std::string& key, uint64_t frame, F&& make) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.type != typeid(T)) {
      Entry e{std::make_shared<T>(std::forward<F>(make)()), typeid(T), frame};
      it = entries_.insert_or_assign(key, std::move(e)).first;
    }
    it->second.frame = frame;
    return std::static_pointer_cast<T>(it->second.value);
  }
  // Drops the entries that `frame` did not ask for.
  void end_frame(uint64_t frame) {
    std::erase_if(entries_, [frame](const auto& kv) { return kv.second.frame != frame; });
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<void> value;
    std::type_index type;
    uint64_t frame;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace vantrell::ui
