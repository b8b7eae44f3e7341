#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/base/fatal.h"
#include "ui/framework/asset_source.h"
#include "ui/framework/entity.h"
#include "ui/framework/focus.h"
#include "ui/framework/task.h"
#include "ui/framework/unique_function.h"

namespace vantrell::platform {
class Clipboard;
class GlobalMemory;
}  // namespace vantrell::platform

namespace vantrell::ui {

class Window;
class TextSystem;
class ImageCache;
class WindowHost;
class Keymap;
struct WindowOptions;
class AsyncApp;
class AnyElement;
using WindowId = uint64_t;

// Dropping a subscription ends it; `detach()` keeps it for the life of the
// entities involved.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::move_only_function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      end_ = std::move(other.end_);
    }
    return *this;
  }
  ~Subscription() { reset(); }
  void detach() { end_ = nullptr; }

 private:
  void reset() {
    if (end_) {
      auto end = std::move(end_);
      end_ = nullptr;
      end();
    }
  }
  std::move_only_function<void()> end_;
};

// The application: entities, their observers and events, effects, globals,
// executors, windows and the shared text and image services. One per
// process (or per test), used on the UI thread only.
class App {
 public:
  // `host` makes and tracks the desktop windows that framework windows are
  // bound to.
  App(Dispatcher& dispatcher, std::shared_ptr<WindowHost> host);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Entities.
  template <class T, class F>
  Entity<T> new_entity(F&& build);
  template <class F>
  decltype(auto) update(F&& f);  // f(App&)
  std::size_t entity_count() const { return live_entities_.size(); }

  // Work after the outermost update ends.
  void defer(UniqueFunction<void(App&)> f);
  // Runs pending effects now when no update is running.
  void flush_effects();

  // Globals by type.
  template <class G>
  bool has_global() const {
    return globals_.contains(typeid(G));
  }
  template <class G>
  G& global() {
    auto it = globals_.find(typeid(G));
    if (it == globals_.end()) fatal_error(std::string("no global of type ") + typeid(G).name());
    return *static_cast<G*>(it->second.get());
  }
  template <class G>
  void set_global(G value) {
    globals_[typeid(G)] = std::shared_ptr<void>(new G(std::move(value)), [](void* p) { delete static_cast<G*>(p); });
  }
  template <class G>
  void remove_global() {
    globals_.erase(typeid(G));
  }

  // Executors and time.
  Dispatcher& dispatcher() { return dispatcher_; }
  ForegroundExecutor& foreground() { return foreground_; }
  BackgroundExecutor& background() { return background_; }
  Clock& clock() { return dispatcher_.clock(); }
  // f(AsyncApp) -> Task<R>.
  template <class F>
  auto spawn(F f);

  // Windows.
  template <class V, class F>
  Window& open_window(const WindowOptions& options, F&& build_view);
  std::vector<Window*> windows() const;
  Window* window(WindowId id) const;
  Subscription on_window_closed(UniqueFunction<void(App&, WindowId)> f);
  // Closes every window and ends the event loop (when one runs).
  void quit();
  bool quitting() const { return quitting_; }
  // Redraws every window on its next frame.
  void refresh_windows();
  WindowHost& window_host() { return *host_; }

  // Keys and focus.
  // The runtime keymap; bindings added stay for the app's life.
  Keymap& keymap() { return *keymap_; }
  FocusHandle focus_handle() { return FocusHandle::create(); }

  // The system clipboard's text, through the platform layer. Without a
  // clipboard set, reading gives nothing and writing fails. The clipboard
  // is opened for `owner_window`, or for the active window when it is 0.
  void set_clipboard(std::shared_ptr<platform::Clipboard> clipboard, std::shared_ptr<platform::GlobalMemory> memory,
                     uint64_t owner_window = 0);
  std::optional<std::string> read_text_from_clipboard();
  Status write_text_to_clipboard(std::string_view text);

  // Services.
  TextSystem& text_system() { return *text_system_; }
  ImageCache& image_cache() { return *image_cache_; }
  void set_asset_source(std::shared_ptr<AssetSource> source);
  AssetSource* asset_source() const { return asset_source_.get(); }

  // Framework internals used by the templates below.
  EntityId next_entity_id() { return ++last_entity_id_; }
  void register_entity(detail::EntitySlotBase* slot) { live_entities_.insert(slot); }
  void entity_released(detail::EntitySlotBase* slot);
  void begin_update() { ++update_depth_; }
  void end_update();
  void push_notify(EntityId id);
  void push_emit(EntityId id, std::type_index type, std::shared_ptr<const void> event);
  Subscription add_observer(EntityId observed, UniqueFunction<bool(App&)> callback);
  Subscription add_subscriber(EntityId emitter, std::type_index type,
                              UniqueFunction<bool(App&, const void*)> callback);
  Subscription add_release_observer(EntityId id, UniqueFunction<void(App&, void*)> callback);
  std::size_t observer_count(EntityId id) const;
  std::weak_ptr<void> alive_token() const { return alive_; }
  Window& add_window(std::unique_ptr<Window> window);
  void window_closed(Window& window);

 private:
  struct Callback {
    uint64_t id = 0;
    bool active = true;
    std::type_index type = typeid(void);
    UniqueFunction<bool(App&)> on_notify;
    UniqueFunction<bool(App&, const void*)> on_event;
    UniqueFunction<void(App&, void*)> on_release;
  };
  using CallbackList = std::vector<std::shared_ptr<Callback>>;
  struct NotifyEffect {
    EntityId id;
  };
  struct EmitEffect {
    EntityId id;
    std::type_index type;
    std::shared_ptr<const void> event;
  };
  struct DeferEffect {
    UniqueFunction<void(App&)> f;
  };
  using Effect = std::variant<NotifyEffect, EmitEffect, DeferEffect>;

  Subscription add_callback(std::unordered_map<EntityId, CallbackList>& map, EntityId key,
                            std::shared_ptr<Callback> callback);
  void apply(Effect& effect);
  static void prune(std::unordered_map<EntityId, CallbackList>& map, EntityId key);

  Dispatcher& dispatcher_;
  ForegroundExecutor foreground_;
  BackgroundExecutor background_;
  std::shared_ptr<WindowHost> host_;
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
  std::unique_ptr<TextSystem> text_system_;
  std::unique_ptr<ImageCache> image_cache_;
  std::shared_ptr<AssetSource> asset_source_;
  std::unique_ptr<Keymap> keymap_;
  std::shared_ptr<platform::Clipboard> clipboard_;
  std::shared_ptr<platform::GlobalMemory> clipboard_memory_;
  uint64_t clipboard_owner_ = 0;

  EntityId last_entity_id_ = 0;
  uint64_t last_callback_id_ = 0;
  std::unordered_set<detail::EntitySlotBase*> live_entities_;
  std::unordered_map<EntityId, CallbackList> observers_;
  std::unordered_map<EntityId, CallbackList> subscribers_;
  std::unordered_map<EntityId, CallbackList> release_observers_;
  std::unordered_map<EntityId, CallbackList> window_closed_observers_;  // key 0
  std::unordered_set<EntityId> pending_notifies_;
  std::deque<Effect> effects_;
  int update_depth_ = 0;
  bool flushing_ = false;
  bool quitting_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
  std::vector<std::unique_ptr<Window>> windows_;
};

// A handle on the app for foreground coroutines: it may outlive the app, in
// which case updates through it do nothing.
class AsyncApp {
 public:
  AsyncApp() = default;
  explicit AsyncApp(App& app) : app_(&app), alive_(app.alive_token()) {}
  // The app, or null once it is gone.
  App* get() const { return alive_.expired() ? nullptr : app_; }
  // Updates the entity if both it and the app still exist.
  template <class T, class F>
  auto update(const WeakEntity<T>& entity, F&& f) const {
    using R = decltype(entity.update(*app_, std::forward<F>(f)));
    if (App* app = get()) return entity.update(*app, std::forward<F>(f));
    return R{};
  }
  Task<void> timer(Nanos delay) const {
    if (App* app = get()) return app->foreground().timer(delay);
    return Task<void>();
  }
  template <class F>
  auto background_spawn(F work) const {
    return get()->background().spawn(std::move(work));
  }

 private:
  App* app_ = nullptr;
  std::weak_ptr<void> alive_;
};

// What an update of entity T can do besides changing the value.
template <class T>
class Context {
 public:
  Context(App& app, const std::shared_ptr<detail::EntitySlot<T>>& slot) : app_(app), slot_(slot) {}

  App& app() { return app_; }
  EntityId entity_id() const { return slot_->id(); }
  Entity<T> entity() const { return Entity<T>(slot_); }
  WeakEntity<T> weak_entity() const { return WeakEntity<T>(entity()); }

  // Marks the entity changed: its observers run and the windows that drew it
  // draw again, after the outermost update.
  void notify() { app_.push_notify(entity_id()); }
  // Delivers `event` to the subscribers of (this entity, E) after the
  // outermost update.
  template <class E>
  void emit(E event) {
    app_.push_emit(entity_id(), typeid(E), std::make_shared<const E>(std::move(event)));
  }

  // f(T&, Entity<U>, Context<T>&) whenever `other` notifies.
  template <class U, class F>
  Subscription observe(const Entity<U>& other, F f) {
    WeakEntity<T> self = weak_entity();
    WeakEntity<U> observed = other.downgrade();
    return app_.add_observer(other.id(), [self, observed, f = std::move(f)](App& app) mutable {
      auto me = self.upgrade();
      auto them = observed.upgrade();
      if (!me || !them) return false;
      me->update(app, [&](T& value, Context<T>& cx) { f(value, *them, cx); });
      return true;
    });
  }
  // f(T&, Entity<U>, const E&, Context<T>&) for each E that `emitter` emits.
  template <class E, class U, class F>
  Subscription subscribe(const Entity<U>& emitter, F f) {
    WeakEntity<T> self = weak_entity();
    WeakEntity<U> source = emitter.downgrade();
    return app_.add_subscriber(emitter.id(), typeid(E),
                               [self, source, f = std::move(f)](App& app, const void* event) mutable {
                                 auto me = self.upgrade();
                                 auto them = source.upgrade();
                                 if (!me || !them) return false;
                                 me->update(app, [&](T& value, Context<T>& cx) {
                                   f(value, *them, *static_cast<const E*>(event), cx);
                                 });
                                 return true;
                               });
  }
  // f(T&, App&) when this entity is released (its last strong handle goes).
  template <class F>
  Subscription on_release(F f) {
    return app_.add_release_observer(entity_id(), [f = std::move(f)](App& app, void* value) mutable {
      f(*static_cast<T*>(value), app);
    });
  }
  // f(T&, U&, Context<T>&) when `other` is released, while this entity lives.
  template <class U, class F>
  Subscription observe_release(const Entity<U>& other, F f) {
    WeakEntity<T> self = weak_entity();
    return app_.add_release_observer(other.id(), [self, f = std::move(f)](App& app, void* value) mutable {
      if (auto me = self.upgrade()) {
        me->update(app, [&](T& mine, Context<T>& cx) { f(mine, *static_cast<U*>(value), cx); });
      }
    });
  }
  // f(T&, Context<T>&) after the outermost update, if the entity still lives.
  template <class F>
  void defer(F f) {
    WeakEntity<T> self = weak_entity();
    app_.defer([self, f = std::move(f)](App& app) mutable { self.update(app, std::move(f)); });
  }
  // f(WeakEntity<T>, AsyncApp) -> Task<R>, a foreground coroutine.
  template <class F>
  auto spawn(F f) {
    WeakEntity<T> self = weak_entity();
    AsyncApp async(app_);
    return app_.foreground().spawn(
        [f = std::move(f), self, async]() mutable { return f(self, async); });
  }

  template <class U, class F>
  Entity<U> new_entity(F&& build) {
    return app_.new_entity<U>(std::forward<F>(build));
  }
  FocusHandle focus_handle() { return app_.focus_handle(); }
  // An element listener that updates this entity:
  // f(T&, const Event&, Window&, Context<T>&). Does nothing once the entity
  // is gone.
  template <class F>
  auto listener(F f) {
    WeakEntity<T> self = weak_entity();
    return [self, f = std::move(f)](const auto& event, auto& window, App& app) mutable {
      self.update(app, [&](T& value, Context<T>& cx) { f(value, event, window, cx); });
    };
  }
  template <class G>
  G& global() {
    return app_.global<G>();
  }
  template <class G>
  bool has_global() const {
    return app_.has_global<G>();
  }
  template <class G>
  void set_global(G value) {
    app_.set_global(std::move(value));
  }

 private:
  App& app_;
  const std::shared_ptr<detail::EntitySlot<T>>& slot_;
};

// ---- template definitions ----

template <class T, class F>
Entity<T> App::new_entity(F&& build) {
  auto slot = std::make_shared<detail::EntitySlot<T>>(next_entity_id(), this);
  register_entity(slot.get());
  begin_update();
  slot->set_leased(true);
  if constexpr (std::is_invocable_v<F&, Context<T>&>) {
    Context<T> cx(*this, slot);
    slot->emplace(build(cx));
  } else {
    slot->emplace(build());
  }
  slot->set_leased(false);
  end_update();
  return Entity<T>(slot);
}

template <class F>
decltype(auto) App::update(F&& f) {
  struct End {
    App& app;
    ~End() { app.end_update(); }
  };
  begin_update();
  End end{*this};
  return f(*this);
}

template <class F>
auto App::spawn(F f) {
  AsyncApp async(*this);
  return foreground_.spawn([f = std::move(f), async]() mutable { return f(async); });
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(App& app, F&& f) const {
  std::shared_ptr<detail::EntitySlot<T>> slot = slot_;  // alive for the whole update
  if (slot->leased()) fatal_error(std::string("entity already being updated: ") + typeid(T).name());
  struct Lease {
    App& app;
    detail::EntitySlot<T>& slot;
    ~Lease() {
      slot.set_leased(false);
      app.end_update();
    }
  };
  app.begin_update();
  slot->set_leased(true);
  Lease lease{app, *slot};
  Context<T> cx(app, slot);
  return f(slot->value(), cx);
}

template <class T>
template <class U, class F>
decltype(auto) Entity<T>::update(Context<U>& cx, F&& f) const {
  return update(cx.app(), std::forward<F>(f));
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& f) const {
  using R = std::invoke_result_t<F&, T&, Context<T>&>;
  auto strong = upgrade();
  if constexpr (std::is_void_v<R>) {
    if (!strong) return false;
    strong->update(app, std::forward<F>(f));
    return true;
  } else {
    if (!strong) return std::optional<R>();
    return std::optional<R>(strong->update(app, std::forward<F>(f)));
  }
}

}  // namespace vantrell::ui
