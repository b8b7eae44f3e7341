#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "platform/desktop.h"
#include "platform/messages.h"

// The thread that owns every system-wide hotkey registration of the program:
// a message-only window, a command channel and a wake event. Each apply
// replaces the whole set; every hotkey press reaches the callback with its id.
namespace vantrell {

// The ids passed to the system and received back with each press.
inline constexpr std::uint32_t kHotkeyClipToggle = 1;
inline constexpr std::uint32_t kHotkeyFavorToggle = 2;
inline constexpr std::uint32_t kHotkeyWinV = 3;
inline constexpr std::uint32_t kHotkeySuperMenu = 4;

inline constexpr char kHotkeyWindowClass[] = "VantrellLiskerGlobalHotkey";
inline constexpr char kHotkeyThreadName[] = "vantrell-global-hotkey";

struct HotkeyRegistration {
  std::uint32_t id = 0;
  std::uint32_t modifiers = 0;  // the platform's modifier flags
  std::uint32_t virtual_key = 0;
  friend bool operator==(const HotkeyRegistration&, const HotkeyRegistration&) = default;
};

struct HotkeyRegistrationResult {
  std::uint32_t id = 0;
  std::uint32_t code = 0;  // 0 registered, else the system error
  friend bool operator==(const HotkeyRegistrationResult&, const HotkeyRegistrationResult&) = default;
};

struct HotkeyApply {
  std::vector<HotkeyRegistration> registrations;
  OneshotSender<std::vector<HotkeyRegistrationResult>> reply;
};
struct HotkeyStop {};
using HotkeyCommand = std::variant<HotkeyApply, HotkeyStop>;

using HotkeyCallback = std::function<void(std::uint32_t id)>;

// The auto-reset event that makes the thread look at its commands; closed
// when the last holder lets go.
struct HotkeyWakeEvent {
  HotkeyWakeEvent(std::shared_ptr<const platform::Desktop> desktop, platform::EventHandle handle)
      : desktop(std::move(desktop)), handle(handle) {}
  ~HotkeyWakeEvent();
  HotkeyWakeEvent(const HotkeyWakeEvent&) = delete;
  HotkeyWakeEvent& operator=(const HotkeyWakeEvent&) = delete;

  std::shared_ptr<const platform::Desktop> desktop;
  platform::EventHandle handle;
};

// The handle the host keeps. Releasing it stops the thread without waiting
// for it; `stop_global_hotkey_listener` also waits (tests, shutdown).
class HotkeyListener {
 public:
  HotkeyListener(Sender<HotkeyCommand> commands, std::shared_ptr<HotkeyWakeEvent> wake, std::thread thread,
                 Clock& clock);
  HotkeyListener(HotkeyListener&&) noexcept = default;
  HotkeyListener& operator=(HotkeyListener&&) noexcept = delete;
  ~HotkeyListener();

  Sender<HotkeyCommand>& commands() { return commands_; }
  const std::shared_ptr<HotkeyWakeEvent>& wake() const { return wake_; }
  Clock& clock() const { return *clock_; }
  // Stops the thread and waits for it to end.
  void stop_and_join();

 private:
  void request_stop();

  Sender<HotkeyCommand> commands_;
  std::shared_ptr<HotkeyWakeEvent> wake_;
  std::thread thread_;
  Clock* clock_;
};

// None in headless mode or when the event or the thread cannot be had
// (logged).
std::optional<HotkeyListener> start_global_hotkey_listener(std::shared_ptr<const platform::Desktop> desktop,
                                                           Clock& clock, HotkeyCallback callback);

// Replaces the thread's registrations; one result per registration in order,
// or an empty list when no answer came within 2 seconds.
std::vector<HotkeyRegistrationResult> register_hotkeys_on_listener(HotkeyListener& listener,
                                                                   std::vector<HotkeyRegistration> registrations);

void wake_hotkey_listener(const HotkeyWakeEvent& wake);

}  // namespace vantrell
