#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/channel.h"
#include "platform/single_instance.h"

// One running program per user (and one per data root for test instances).
// The first instance holds a named lock and a hidden notification endpoint;
// a later start hands its command line to it and ends quietly.
namespace vantrell::app {

inline constexpr std::string_view kApplicationIdentifier = "net.wendlebrooks.vantrell.lisker";
inline constexpr std::uint32_t kInstanceRequestId = 1542;
inline constexpr std::size_t kInstanceRequestLimit = 0x20000;
inline constexpr std::string_view kExistingInstanceText = "EXISTING_INSTANCE: product host is already running";

// One activation signal: the first instance should come forward.
struct Activation {};

// The product-wide identifier, or the one of a data root (test instances):
// ".isolated." and 16 hex digits of the BLAKE3 hash of the lower-cased path.
std::string instance_identifier(const std::optional<std::string>& data_root);

// The request text: the current directory and every argument (program path
// first), joined by "|".
std::string instance_request_text(std::string_view current_directory, std::span<const std::string> arguments);

// Whether a copy-data request asks for an activation.
bool activation_request_accepted(const platform::CopyData& request);

// The held instance: lock, notification endpoint and the activations it
// received. Dropping it releases everything: members go in reverse order,
// so the endpoint's thread stops before the lock is let go.
struct InstanceGuard {
  std::unique_ptr<platform::NamedLock> lock;
  std::unique_ptr<platform::CopyDataEndpoint> endpoint;
  std::string identifier;
  Receiver<Activation> activations;
};

struct InstanceRequest {
  std::string current_directory;
  std::span<const std::string> arguments;  // the program path first
};

// The guard, or an error text: the existing-instance text when another
// instance holds the lock (after handing it the request unless
// `background`), or why the guard could not be set up.
std::expected<InstanceGuard, std::string> acquire_single_instance(platform::SingleInstance& instances,
                                                                  const std::string& identifier, bool notify_window,
                                                                  bool background, const InstanceRequest& request);

}  // namespace vantrell::app
