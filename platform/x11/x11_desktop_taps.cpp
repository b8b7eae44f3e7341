#include "platform/x11/x11_desktop_taps.h"

#include <future>

#include "platform/hotkeys.h"
#include "platform/last_error.h"
#include "platform/x11/x11_bridge_state.h"

namespace vantrell::platform::x11 {

namespace {

using State = Bridge::State;

class ClipboardTap final : public Clipboard {
 public:
  ClipboardTap(std::shared_ptr<sim::SimSession> s, std::shared_ptr<State> state)
      : s_(std::move(s)), state_(std::move(state)) {}

  std::uint32_t register_format(std::string_view name) override { return s_->register_format(name); }
  std::optional<std::string> format_name(std::uint32_t format) override { return s_->format_name(format); }
  std::uint32_t sequence_number() override { return s_->sequence_number(); }
  bool open(Hwnd window) override { return s_->open(window); }
  bool close() override {
    const bool closed = s_->close();
    if (closed) changed();
    return closed;
  }
  bool empty() override { return s_->empty(); }
  std::uint64_t set_data(std::uint32_t format, std::uint64_t handle) override { return s_->set_data(format, handle); }
  std::uint64_t get_data(std::uint32_t format) override { return s_->get_data(format); }
  bool is_format_available(std::uint32_t format) override { return s_->is_format_available(format); }
  std::vector<std::uint32_t> formats() override { return s_->formats(); }
  Hwnd owner() override { return s_->owner(); }
  Hwnd open_window() override { return s_->open_window(); }
  bool add_listener(Hwnd window) override { return s_->add_listener(window); }
  bool remove_listener(Hwnd window) override { return s_->remove_listener(window); }

 private:
  // After the program closed the clipboard: when it changed and the program
  // owns it, its content goes to the real clipboard.
  void changed() {
    if (state_->stopping.load()) return;
    const std::uint32_t sequence = s_->sequence_number();
    {
      std::lock_guard g(state_->mu);
      if (sequence == state_->last_program_sequence) return;
      state_->last_program_sequence = sequence;
    }
    if (s_->clipboard_owner_pid() != s_->own_pid()) return;
    {
      std::lock_guard g(state_->mu);
      state_->program_content_sequence = sequence;
    }
    std::weak_ptr<State> weak = state_;
    state_->post([weak] {
      if (auto st = weak.lock()) st->offer_program_clipboard();
    });
  }

  std::shared_ptr<sim::SimSession> s_;
  std::shared_ptr<State> state_;
};

class InputTap final : public Input {
 public:
  InputTap(std::shared_ptr<sim::SimSession> s, std::shared_ptr<State> state)
      : s_(std::move(s)), state_(std::move(state)) {}

  std::int16_t async_key_state(std::int32_t vk) override { return s_->async_key_state(vk); }
  std::optional<Point> cursor_pos() override { return s_->cursor_pos(); }
  bool set_cursor_pos(Point point) override { return s_->set_cursor_pos(point); }
  std::uint32_t send_input(std::span<const InputRecord> records) override {
    const Hwnd target = s_->foreground_window();
    const std::uint32_t sent = s_->send_input(records);
    if (sent == 0 || target == 0 || state_->stopping.load()) return sent;
    if (s_->window_thread_process(target).process_id == s_->own_pid()) return sent;
    std::vector<InputRecord> replayed(records.begin(), records.begin() + sent);
    std::weak_ptr<State> weak = state_;
    state_->post([weak, target, replayed = std::move(replayed)]() mutable {
      auto st = weak.lock();
      if (!st) return;
      if (auto w = st->x_window_of(target)) {
        st->replay(*w, std::move(replayed));
        // What a mirrored window "received" is not kept: the real window got it.
        st->session->clear_received(target);
      }
    });
    return sent;
  }

 private:
  std::shared_ptr<sim::SimSession> s_;
  std::shared_ptr<State> state_;
};

class HotkeysTap final : public Hotkeys {
 public:
  HotkeysTap(std::shared_ptr<sim::SimSession> s, std::shared_ptr<State> state)
      : s_(std::move(s)), state_(std::move(state)) {}

  bool register_hotkey(Hwnd window, std::int32_t id, std::uint32_t modifiers, std::uint32_t vk) override {
    if (!s_->register_hotkey(window, id, modifiers, vk)) return false;
    const std::uint32_t error = on_x_thread<std::uint32_t>(
        [modifiers, vk](State& st) { return st.grab(modifiers, static_cast<std::uint16_t>(vk)); }, 0);
    if (error == 0) {
      std::lock_guard g(mu_);
      registered_[{window, id}] = {modifiers, vk};
      return true;
    }
    s_->unregister_hotkey(window, id);
    set_last_error(error);
    return false;
  }

  bool unregister_hotkey(Hwnd window, std::int32_t id) override {
    if (!s_->unregister_hotkey(window, id)) return false;
    std::pair<std::uint32_t, std::uint32_t> keys;
    {
      std::lock_guard g(mu_);
      auto it = registered_.find({window, id});
      if (it == registered_.end()) return true;
      keys = it->second;
      registered_.erase(it);
    }
    on_x_thread<bool>(
        [keys](State& st) {
          st.ungrab(keys.first, static_cast<std::uint16_t>(keys.second));
          return true;
        },
        true);
    return true;
  }

 private:
  // Runs `work` on the bridge's thread and waits for it (bounded: a transfer
  // in progress there may hold it for its own time-out).
  template <class T>
  T on_x_thread(std::function<T(State&)> work, T fallback) {
    if (state_->stopping.load()) return fallback;
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    std::weak_ptr<State> weak = state_;
    state_->post([weak, promise, work = std::move(work)] {
      if (auto st = weak.lock()) promise->set_value(work(*st));
    });
    const auto limit = state_->options.transfer_timeout + std::chrono::seconds(2);
    if (future.wait_for(limit) != std::future_status::ready) return fallback;
    try {
      return future.get();
    } catch (const std::future_error&) {  // the bridge stopped before it ran
      return fallback;
    }
  }

  std::shared_ptr<sim::SimSession> s_;
  std::shared_ptr<State> state_;
  std::mutex mu_;
  std::map<std::pair<Hwnd, std::int32_t>, std::pair<std::uint32_t, std::uint32_t>> registered_;
};

}  // namespace

void attach_taps(sim::SimDesktop& desktop, const std::shared_ptr<Bridge::State>& state) {
  desktop.desktop.clipboard = std::make_shared<ClipboardTap>(desktop.session, state);
  desktop.desktop.input = std::make_shared<InputTap>(desktop.session, state);
  desktop.desktop.hotkeys = std::make_shared<HotkeysTap>(desktop.session, state);
}

}  // namespace vantrell::platform::x11
