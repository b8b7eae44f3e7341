#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>

namespace vantrell::ui {

class App;
template <class T>
class Context;

using EntityId = uint64_t;

namespace detail {

// The heap cell of one entity. Strong handles share it; when the last one
// goes, the release observers see the value one last time and the value is
// destroyed.
class EntitySlotBase {
 public:
  EntitySlotBase(EntityId id, App* app, std::type_index type) : id_(id), app_(app), type_(type) {}
  virtual ~EntitySlotBase() = default;
  EntitySlotBase(const EntitySlotBase&) = delete;
  EntitySlotBase& operator=(const EntitySlotBase&) = delete;

  EntityId id() const { return id_; }
  App* app() const { return app_; }
  void detach_app() { app_ = nullptr; }
  std::type_index type() const { return type_; }
  bool leased() const { return leased_; }
  void set_leased(bool leased) { leased_ = leased; }
  virtual void* value_ptr() = 0;

 protected:
  // Called by the derived destructor while the value still exists.
  void release();

 private:
  EntityId id_;
  App* app_;
  std::type_index type_;
  bool leased_ = false;
};

template <class T>
class EntitySlot final : public EntitySlotBase {
 public:
  EntitySlot(EntityId id, App* app) : EntitySlotBase(id, app, typeid(T)) {}
  ~EntitySlot() override { release(); }
  // The value is built after the slot so that its builder can be handed a
  // context of the entity.
  template <class... Args>
  void emplace(Args&&... args) {
    value_.emplace(std::forward<Args>(args)...);
  }
  bool has_value() const { return value_.has_value(); }
  void* value_ptr() override { return value_ ? &*value_ : nullptr; }
  T& value() { return *value_; }

 private:
  std::optional<T> value_;
};

}  // namespace detail

template <class T>
class WeakEntity;

// A strong handle on an entity: the value lives while any strong handle
// does. Reading and updating go through the app.
template <class T>
class Entity {
 public:
  Entity() = default;
  EntityId id() const { return slot_ ? slot_->id() : 0; }
  explicit operator bool() const { return slot_ != nullptr; }
  WeakEntity<T> downgrade() const;

  const T& read(const App&) const { return slot_->value(); }
  // `f(T&, Context<T>&)` with an exclusive lease on the value; effects it
  // causes run after the outermost update ends.
  template <class F>
  decltype(auto) update(App& app, F&& f) const;
  template <class U, class F>
  decltype(auto) update(Context<U>& cx, F&& f) const;

  friend bool operator==(const Entity& a, const Entity& b) { return a.slot_ == b.slot_; }

  // Framework use.
  explicit Entity(std::shared_ptr<detail::EntitySlot<T>> slot) : slot_(std::move(slot)) {}
  const std::shared_ptr<detail::EntitySlot<T>>& slot() const { return slot_; }

 private:
  std::shared_ptr<detail::EntitySlot<T>> slot_;
};

// A handle that does not keep the entity alive.
template <class T>
class WeakEntity {
 public:
  WeakEntity() = default;
  explicit WeakEntity(const Entity<T>& e) : slot_(e.slot()), id_(e.id()) {}
  EntityId id() const { return id_; }
  std::optional<Entity<T>> upgrade() const {
    if (auto s = slot_.lock()) return Entity<T>(std::move(s));
    return std::nullopt;
  }
  bool alive() const { return !slot_.expired(); }
  // Updates the entity when it still exists; nullopt (or false for a void
  // `f`) when it is gone.
  template <class F>
  auto update(App& app, F&& f) const;

 private:
  std::weak_ptr<detail::EntitySlot<T>> slot_;
  EntityId id_ = 0;
};

template <class T>
WeakEntity<T> Entity<T>::downgrade() const {
  return WeakEntity<T>(*this);
}

}  // namespace vantrell::ui
