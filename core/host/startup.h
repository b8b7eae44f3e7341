#pragma once

#include <functional>
#include <string_view>

#include "core/base/error.h"
#include "platform/environment.h"
#include "platform/processes.h"
#include "platform/registry.h"

// The sign-in autostart value in the current user's Run key, kept in line
// with the start-at-sign-in setting. The earlier edition's value is removed
// either way. Failures never reach the caller: they end in one warning.
namespace vantrell {

inline constexpr std::string_view kStartupRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kStartupValueName = "Wendlebrooks.Vantrell";
inline constexpr std::string_view kLegacyStartupValueName = "Wendlebrooks.Vantrell.Lisker";

struct StartupRegistrationIo {
  platform::Registry& registry;
  platform::Processes& processes;
  platform::Environment& environment;
  // Whether the process runs headless; asked at each call.
  std::function<bool()> is_headless;
};

// Blocking registry calls: never call it while holding the host lock.
void sync_startup_registration(const StartupRegistrationIo& io, bool enabled);

Status write_startup_value(platform::Registry& registry, const platform::RegistryKey& key, std::string_view name,
                           std::string_view data);
// A value that does not exist counts as removed.
Status delete_startup_value(platform::Registry& registry, const platform::RegistryKey& key, std::string_view name);

}  // namespace vantrell
