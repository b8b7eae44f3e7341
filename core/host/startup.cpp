#include "core/host/startup.h"

#include <optional>
#include <string>

#include "core/base/log.h"
#include "core/base/text.h"
#include "platform/win32_error.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

constexpr std::string_view kLogTarget = "vantrell_core::startup";

std::string value_error(std::string_view what, std::string_view name, const Error& inner) {
  return std::string(what) + std::string(name) + ": " + inner.message;
}

std::optional<std::string> enable(const StartupRegistrationIo& io, const platform::RegistryKey& key,
                                  std::string_view executable) {
  if (text::trim(executable).empty()) return "Cannot enable startup because process path is empty.";
  if (auto removed = delete_startup_value(io.registry, key, kLegacyStartupValueName); !removed) {
    return value_error("Cannot remove legacy startup value ", kLegacyStartupValueName, removed.error());
  }
  const std::string data = "\"" + std::string(executable) + "\" --background";
  if (auto written = write_startup_value(io.registry, key, kStartupValueName, data); !written) {
    return value_error("Cannot write startup value ", kStartupValueName, written.error());
  }
  return std::nullopt;
}

std::optional<std::string> disable(const StartupRegistrationIo& io, const platform::RegistryKey& key) {
  std::optional<std::string> legacy;
  std::optional<std::string> current;
  if (auto removed = delete_startup_value(io.registry, key, kLegacyStartupValueName); !removed) {
    legacy = value_error("Cannot remove legacy startup value ", kLegacyStartupValueName, removed.error());
  }
  if (auto removed = delete_startup_value(io.registry, key, kStartupValueName); !removed) {
    current = value_error("Cannot remove startup value ", kStartupValueName, removed.error());
  }
  if (legacy && current) return *legacy + "; " + *current;
  return legacy ? legacy : current;
}

}  // namespace

Status write_startup_value(platform::Registry& registry, const platform::RegistryKey& key, std::string_view name,
                           std::string_view data) {
  const platform::RegStatus status = registry.set_value(key, name, platform::kRegSz, platform::reg_sz_data(data));
  if (status != 0) return fail(Error::other("RegSetValueExW failed: " + std::to_string(status)));
  return {};
}

Status delete_startup_value(platform::Registry& registry, const platform::RegistryKey& key, std::string_view name) {
  const platform::RegStatus status = registry.delete_value(key, name);
  if (status != 0 && status != platform::kErrorFileNotFound) {
    return fail(Error::other("RegDeleteValueW failed: " + std::to_string(status)));
  }
  return {};
}

void sync_startup_registration(const StartupRegistrationIo& io, bool enabled) {
  if (io.is_headless && io.is_headless()) return;
  if (io.environment.get("VANTRELL_DRAV_ISOLATED") == "1") return;

  std::optional<std::string> error;
  std::string executable;
  if (enabled) {
    auto path = io.processes.own_executable_path();
    if (!path) error = "Cannot resolve startup executable: " + path.error().text();
    else executable = text::utf16_to_utf8(text::utf8_to_utf16(*path));
  }
  if (!error) {
    auto key = io.registry.create_key(kStartupRunKey);
    if (!key) {
      error = "Cannot open startup registry key: " + std::to_string(key.error());
    } else {
      error = enabled ? enable(io, *key, executable) : disable(io, *key);
      (void)io.registry.close_key(*key);
    }
  }
  if (error) log::target(kLogTarget).warn("Failed to sync Windows startup registration: {}", *error);
}

}  // namespace vantrell
