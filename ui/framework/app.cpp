#include "ui/framework/app.h"

#include <algorithm>

#include "ui/framework/clipboard_text.h"
#include "ui/framework/image_cache.h"
#include "ui/framework/keymap.h"
#include "ui/framework/text_system.h"
#include "ui/framework/window.h"
#include "ui/framework/window_host.h"

namespace vantrell::ui {

void detail::EntitySlotBase::release() {
  if (app_ != nullptr) app_->entity_released(this);
}

App::App(Dispatcher& dispatcher, std::shared_ptr<WindowHost> host)
    : dispatcher_(dispatcher),
      foreground_(dispatcher),
      background_(dispatcher),
      host_(std::move(host)),
      text_system_(std::make_unique<TextSystem>()),
      image_cache_(std::make_unique<ImageCache>()),
      keymap_(std::make_unique<Keymap>()) {}

App::~App() {
  quitting_ = true;
  // Windows first: their root views release their entities while the app
  // can still run release observers.
  auto windows = std::move(windows_);
  windows_.clear();
  windows.clear();
  foreground_.shutdown();
  effects_.clear();
  {
    auto observers = std::move(observers_);
    auto subscribers = std::move(subscribers_);
    auto releases = std::move(release_observers_);
    auto closed = std::move(window_closed_observers_);
    auto globals = std::move(globals_);
  }
  for (detail::EntitySlotBase* slot : live_entities_) slot->detach_app();
  live_entities_.clear();
}

void App::set_asset_source(std::shared_ptr<AssetSource> source) { asset_source_ = std::move(source); }

void App::set_clipboard(std::shared_ptr<platform::Clipboard> clipboard, std::shared_ptr<platform::GlobalMemory> memory,
                        uint64_t owner_window) {
  clipboard_ = std::move(clipboard);
  clipboard_memory_ = std::move(memory);
  clipboard_owner_ = owner_window;
}

namespace {

// Without an owner of its own, the clipboard is opened for the app's active
// window.
uint64_t active_window_handle(const App& app) {
  for (Window* w : app.windows()) {
    if (w->is_active()) return w->native_handle();
  }
  return 0;
}

}  // namespace

std::optional<std::string> App::read_text_from_clipboard() {
  if (!clipboard_ || !clipboard_memory_) return std::nullopt;
  return read_clipboard_text(*clipboard_, *clipboard_memory_,
                             clipboard_owner_ != 0 ? clipboard_owner_ : active_window_handle(*this));
}

Status App::write_text_to_clipboard(std::string_view text) {
  if (!clipboard_ || !clipboard_memory_) return fail(Error::other("no clipboard"));
  return write_clipboard_text(*clipboard_, *clipboard_memory_, text,
                              clipboard_owner_ != 0 ? clipboard_owner_ : active_window_handle(*this));
}

void App::end_update() {
  --update_depth_;
  if (update_depth_ == 0 && !flushing_) flush_effects();
}

void App::defer(UniqueFunction<void(App&)> f) {
  effects_.push_back(DeferEffect{std::move(f)});
  if (update_depth_ == 0 && !flushing_) flush_effects();
}

void App::push_notify(EntityId id) {
  if (!pending_notifies_.insert(id).second) return;
  effects_.push_back(NotifyEffect{id});
  if (update_depth_ == 0 && !flushing_) flush_effects();
}

void App::push_emit(EntityId id, std::type_index type, std::shared_ptr<const void> event) {
  effects_.push_back(EmitEffect{id, type, std::move(event)});
  if (update_depth_ == 0 && !flushing_) flush_effects();
}

void App::flush_effects() {
  if (flushing_ || update_depth_ > 0) return;
  flushing_ = true;
  while (!effects_.empty()) {
    Effect effect = std::move(effects_.front());
    effects_.pop_front();
    ++update_depth_;
    apply(effect);
    --update_depth_;
  }
  flushing_ = false;
}

void App::prune(std::unordered_map<EntityId, CallbackList>& map, EntityId key) {
  auto it = map.find(key);
  if (it == map.end()) return;
  std::erase_if(it->second, [](const std::shared_ptr<Callback>& c) { return !c->active; });
  if (it->second.empty()) map.erase(it);
}

void App::apply(Effect& effect) {
  if (auto* notify = std::get_if<NotifyEffect>(&effect)) {
    pending_notifies_.erase(notify->id);
    if (auto it = observers_.find(notify->id); it != observers_.end()) {
      CallbackList list = it->second;
      for (auto& cb : list) {
        if (cb->active && cb->on_notify && !cb->on_notify(*this)) cb->active = false;
      }
      prune(observers_, notify->id);
    }
    for (auto& window : windows_) {
      if (window->rendered(notify->id)) window->refresh();
    }
  } else if (auto* emitted = std::get_if<EmitEffect>(&effect)) {
    if (auto it = subscribers_.find(emitted->id); it != subscribers_.end()) {
      CallbackList list = it->second;
      for (auto& cb : list) {
        if (cb->active && cb->type == emitted->type && cb->on_event && !cb->on_event(*this, emitted->event.get())) {
          cb->active = false;
        }
      }
      prune(subscribers_, emitted->id);
    }
  } else if (auto* deferred = std::get_if<DeferEffect>(&effect)) {
    deferred->f(*this);
  }
}

Subscription App::add_callback(std::unordered_map<EntityId, CallbackList>& map, EntityId key,
                               std::shared_ptr<Callback> callback) {
  callback->id = ++last_callback_id_;
  map[key].push_back(callback);
  std::weak_ptr<Callback> weak = callback;
  return Subscription([weak] {
    if (auto cb = weak.lock()) {
      cb->active = false;
      // Drop the closures now: they may hold handles.
      auto notify = std::move(cb->on_notify);
      auto event = std::move(cb->on_event);
      auto release = std::move(cb->on_release);
      cb->on_notify = nullptr;
      cb->on_event = nullptr;
      cb->on_release = nullptr;
    }
  });
}

Subscription App::add_observer(EntityId observed, UniqueFunction<bool(App&)> callback) {
  auto cb = std::make_shared<Callback>();
  cb->on_notify = std::move(callback);
  return add_callback(observers_, observed, std::move(cb));
}

Subscription App::add_subscriber(EntityId emitter, std::type_index type,
                                 UniqueFunction<bool(App&, const void*)> callback) {
  auto cb = std::make_shared<Callback>();
  cb->type = type;
  cb->on_event = std::move(callback);
  return add_callback(subscribers_, emitter, std::move(cb));
}

Subscription App::add_release_observer(EntityId id, UniqueFunction<void(App&, void*)> callback) {
  auto cb = std::make_shared<Callback>();
  cb->on_release = std::move(callback);
  return add_callback(release_observers_, id, std::move(cb));
}

std::size_t App::observer_count(EntityId id) const {
  std::size_t n = 0;
  for (const auto* map : {&observers_, &subscribers_, &release_observers_}) {
    if (auto it = map->find(id); it != map->end()) {
      n += static_cast<std::size_t>(
          std::count_if(it->second.begin(), it->second.end(), [](const auto& c) { return c->active; }));
    }
  }
  return n;
}

void App::entity_released(detail::EntitySlotBase* slot) {
  live_entities_.erase(slot);
  const EntityId id = slot->id();
  observers_.erase(id);
  subscribers_.erase(id);
  auto it = release_observers_.find(id);
  if (it == release_observers_.end()) return;
  CallbackList list = std::move(it->second);
  release_observers_.erase(it);
  void* value = slot->value_ptr();
  if (value == nullptr) return;
  begin_update();
  for (auto& cb : list) {
    if (cb->active && cb->on_release) cb->on_release(*this, value);
  }
  end_update();
}

Window& App::add_window(std::unique_ptr<Window> window) {
  windows_.push_back(std::move(window));
  return *windows_.back();
}

std::vector<Window*> App::windows() const {
  std::vector<Window*> out;
  for (const auto& w : windows_) {
    if (!w->closed()) out.push_back(w.get());
  }
  return out;
}

Window* App::window(WindowId id) const {
  for (const auto& w : windows_) {
    if (w->id() == id) return w.get();
  }
  return nullptr;
}

Subscription App::on_window_closed(UniqueFunction<void(App&, WindowId)> f) {
  auto cb = std::make_shared<Callback>();
  cb->on_event = [f = std::move(f)](App& app, const void* id) mutable {
    f(app, *static_cast<const WindowId*>(id));
    return true;
  };
  return add_callback(window_closed_observers_, 0, std::move(cb));
}

void App::window_closed(Window& window) {
  const WindowId id = window.id();
  window.destroy_hosted();
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  if (it == windows_.end()) return;
  std::unique_ptr<Window> owned = std::move(*it);
  windows_.erase(it);
  if (auto obs = window_closed_observers_.find(0); obs != window_closed_observers_.end()) {
    CallbackList list = obs->second;
    for (auto& cb : list) {
      if (cb->active && cb->on_event) cb->on_event(*this, &id);
    }
    prune(window_closed_observers_, 0);
  }
  owned.reset();
}

void App::quit() {
  quitting_ = true;
  for (auto& w : windows_) w->close();
  flush_effects();
  host_->quit();
}

void App::refresh_windows() {
  for (auto& w : windows_) w->refresh();
}

}  // namespace vantrell::ui
