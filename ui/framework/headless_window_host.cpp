#include "ui/framework/headless_window_host.h"

#include <algorithm>

#include <QImage>

namespace vantrell::ui {

struct HeadlessWindowHost::State {
  struct Entry {
    uint64_t handle = 0;
    Bounds bounds;
    std::string title;
    bool visible = false;
    HostedWindowEvents events;
  };
  Size screen;
  float scale = 1;
  uint64_t last_handle = 0x10000;
  uint64_t active = 0;
  std::vector<std::shared_ptr<Entry>> windows;

  std::shared_ptr<Entry> find(uint64_t handle) const {
    for (const auto& e : windows) {
      if (e->handle == handle) return e;
    }
    return nullptr;
  }
};

namespace {

class HeadlessWindow final : public HostedWindow {
 public:
  HeadlessWindow(std::shared_ptr<HeadlessWindowHost::State> state,
                 std::shared_ptr<HeadlessWindowHost::State::Entry> entry)
      : state_(std::move(state)), entry_(std::move(entry)) {}
  ~HeadlessWindow() override { destroy(); }
  uint64_t native_handle() const override { return entry_->handle; }
  Bounds bounds() const override { return entry_->bounds; }
  float scale_factor() const override { return state_->scale; }
  void set_title(const std::string& title) override { entry_->title = title; }
  void set_bounds(const Bounds& b) override { entry_->bounds = b; }
  void show(bool focus) override {
    entry_->visible = true;
    if (focus) activate();
  }
  void hide() override { entry_->visible = false; }
  bool is_visible() const override { return entry_->visible; }
  void activate() override {
    uint64_t previous = state_->active;
    state_->active = entry_->handle;
    if (previous != entry_->handle) {
      if (auto p = state_->find(previous); p && p->events.activation) p->events.activation(false);
      if (entry_->events.activation) entry_->events.activation(true);
    }
  }
  bool is_active() const override { return state_->active == entry_->handle; }
  void present(const QImage&) override {}
  bool presents() const override { return false; }
  void destroy() override {
    auto& list = state_->windows;
    list.erase(std::remove(list.begin(), list.end(), entry_), list.end());
    if (state_->active == entry_->handle) state_->active = 0;
  }

 private:
  std::shared_ptr<HeadlessWindowHost::State> state_;
  std::shared_ptr<HeadlessWindowHost::State::Entry> entry_;
};

}  // namespace

HeadlessWindowHost::HeadlessWindowHost(Size screen, float scale) : state_(std::make_shared<State>()) {
  state_->screen = screen;
  state_->scale = scale;
}

HeadlessWindowHost::~HeadlessWindowHost() = default;

std::unique_ptr<HostedWindow> HeadlessWindowHost::create_window(const WindowOptions& options,
                                                                HostedWindowEvents events) {
  auto entry = std::make_shared<State::Entry>();
  entry->handle = ++state_->last_handle;
  if (options.bounds) {
    entry->bounds = *options.bounds;
  } else {
    Size s = options.default_size;
    entry->bounds = {{(state_->screen.width - s.width) / 2, (state_->screen.height - s.height) / 2}, s};
  }
  entry->bounds.size.width = std::max(entry->bounds.size.width, options.min_size.width);
  entry->bounds.size.height = std::max(entry->bounds.size.height, options.min_size.height);
  entry->title = options.title;
  entry->events = std::move(events);
  state_->windows.push_back(entry);
  auto window = std::make_unique<HeadlessWindow>(state_, entry);
  if (options.show) window->show(options.focus);
  return window;
}

void HeadlessWindowHost::set_scale_factor(float scale) {
  state_->scale = scale;
  auto list = state_->windows;
  for (auto& e : list) {
    if (e->events.resized) e->events.resized();
  }
}

void HeadlessWindowHost::resize(uint64_t handle, Size size) {
  if (auto e = state_->find(handle)) {
    e->bounds.size = size;
    if (e->events.resized) e->events.resized();
  }
}

bool HeadlessWindowHost::request_close(uint64_t handle) {
  auto e = state_->find(handle);
  if (!e || !e->events.close_requested) return false;
  return e->events.close_requested();
}

std::size_t HeadlessWindowHost::live_windows() const { return state_->windows.size(); }

}  // namespace vantrell::ui
