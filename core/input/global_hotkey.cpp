#include "core/input/global_hotkey.h"

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/host/runtime_modes.h"
#include "platform/hotkeys.h"
#include "platform/last_error.h"
#include "platform/system_facts.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

constexpr auto kApplyWait = std::chrono::seconds(2);

log::Logger& hotkey_log() { return log::target("vantrell_core::global_hotkey"); }

void warn_with_error(std::string_view message, std::uint32_t code) {
  hotkey_log().warn("{}: {}", message, platform::win32_error_text(code));
}

struct ListenerThread {
  std::shared_ptr<const platform::Desktop> desktop;
  Receiver<HotkeyCommand> commands;
  std::shared_ptr<HotkeyWakeEvent> wake;
  HotkeyCallback callback;
  platform::Hwnd window = 0;
  std::vector<std::uint32_t> registered;

  void unregister_all() {
    for (std::uint32_t id : registered) (void)desktop->hotkeys->unregister_hotkey(window, static_cast<std::int32_t>(id));
    registered.clear();
  }

  void apply(HotkeyApply& command) {
    unregister_all();
    std::vector<HotkeyRegistrationResult> results;
    results.reserve(command.registrations.size());
    for (const HotkeyRegistration& r : command.registrations) {
      std::uint32_t code = 0;
      if (!desktop->hotkeys->register_hotkey(window, static_cast<std::int32_t>(r.id), r.modifiers, r.virtual_key)) {
        code = platform::last_error();
      }
      if (code == 0) registered.push_back(r.id);  // a failure without an error counts as success
      results.push_back({r.id, code});
    }
    (void)command.reply.send(std::move(results));  // nobody may wait any more
  }

  bool create_window() {
    auto& windows = *desktop->windows;
    if (windows.module_handle() == 0) return false;
    (void)windows.register_class(platform::WindowClass{kHotkeyWindowClass, 0, nullptr});
    platform::CreateWindowSpec spec;
    spec.class_name = kHotkeyWindowClass;
    spec.title = kHotkeyWindowClass;
    spec.parent = platform::kHwndMessage;
    window = windows.create_window(spec);
    return window != 0;
  }

  void run() {
    if (!create_window()) return;  // later applies go unanswered
    auto& messages = *desktop->messages;
    for (;;) {
      // Commands always go before window messages.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the variant's move out of the queue
      if (auto command = commands.try_recv()) {
#pragma GCC diagnostic pop
        if (auto* apply_command = std::get_if<HotkeyApply>(&*command)) {
          apply(*apply_command);
          continue;
        }
        break;  // stop
      } else if (command.error() == RecvError::Disconnected) {
        break;
      }
      platform::Msg msg;
      if (messages.peek_message(msg, 0, 0, 0, platform::kPmRemove)) {
        if (msg.message == platform::kWmQuit) break;
        if (msg.message == platform::kWmHotkey) callback(static_cast<std::uint32_t>(msg.wparam));
        messages.translate_message(msg);
        messages.dispatch_message(msg);
        continue;
      }
      const platform::EventHandle events[] = {wake->handle};
      if (messages.msg_wait_for_multiple(events, platform::kInfinite, platform::kQsAllInput,
                                         platform::kMwmoInputAvailable) == platform::kWaitFailed) {
        warn_with_error("Global hotkey message wait failed", platform::last_error());
        break;
      }
    }
    unregister_all();
    (void)desktop->windows->destroy_window(window);
  }
};

}  // namespace

HotkeyWakeEvent::~HotkeyWakeEvent() { (void)desktop->messages->close_handle(handle); }

HotkeyListener::HotkeyListener(Sender<HotkeyCommand> commands, std::shared_ptr<HotkeyWakeEvent> wake,
                               std::thread thread, Clock& clock)
    : commands_(std::move(commands)), wake_(std::move(wake)), thread_(std::move(thread)), clock_(&clock) {}

HotkeyListener::~HotkeyListener() {
  if (!wake_) return;  // moved from
  request_stop();
  if (thread_.joinable()) thread_.detach();
}

void HotkeyListener::request_stop() {
  (void)commands_.send(HotkeyStop{});
  wake_hotkey_listener(*wake_);
}

void HotkeyListener::stop_and_join() {
  request_stop();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();  // stopped from its own callback
  else thread_.join();
}

void wake_hotkey_listener(const HotkeyWakeEvent& wake) {
  if (!wake.desktop->messages->set_event(wake.handle)) {
    warn_with_error("Could not wake the global hotkey listener", platform::last_error());
  }
}

std::optional<HotkeyListener> start_global_hotkey_listener(std::shared_ptr<const platform::Desktop> desktop,
                                                           Clock& clock, HotkeyCallback callback) {
  if (is_headless_mode(desktop->system->environment())) return std::nullopt;
  const platform::EventHandle event = desktop->messages->create_event(false, false);
  if (event == 0) {
    warn_with_error("Could not create the global hotkey command event", platform::last_error());
    return std::nullopt;
  }
  auto wake = std::make_shared<HotkeyWakeEvent>(desktop, event);
  auto [sender, receiver] = make_channel<HotkeyCommand>(clock);
  std::thread thread;
  try {
    thread = spawn_named_thread(
        kHotkeyThreadName, [body = ListenerThread{desktop, std::move(receiver), wake, std::move(callback), 0, {}}]() mutable {
          body.run();
        });
  } catch (const std::system_error& error) {
    hotkey_log().warn("Could not start the global hotkey listener: {}", error.what());
    return std::nullopt;
  }
  return HotkeyListener(std::move(sender), std::move(wake), std::move(thread), clock);
}

std::vector<HotkeyRegistrationResult> register_hotkeys_on_listener(HotkeyListener& listener,
                                                                   std::vector<HotkeyRegistration> registrations) {
  auto [reply, answer] = make_oneshot<std::vector<HotkeyRegistrationResult>>(listener.clock());
  if (!listener.commands().send(HotkeyApply{std::move(registrations), std::move(reply)})) return {};
  wake_hotkey_listener(*listener.wake());
  auto results = answer.recv_timeout(kApplyWait);
  return results ? std::move(*results) : std::vector<HotkeyRegistrationResult>{};
}

}  // namespace vantrell
