#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/clock.h"
#include "core/base/web_url.h"

// Icon specifications of automation actions and their steps: a built-in
// vector icon name, a local icon source, or the address of an icon on the
// web, which is downloaded within tight limits. Remote fetches never reach
// the machine itself or the local network: every resolved address is
// checked, the connection goes to the checked address only, and https is
// never followed to http.
namespace vantrell::ui {

struct VectorIconName {
  std::string name;  // "fa:Light_ListOl"
  friend bool operator==(const VectorIconName&, const VectorIconName&) = default;
};
struct LocalIconSource {
  std::string source;
  friend bool operator==(const LocalIconSource&, const LocalIconSource&) = default;
};
struct RemoteIconAddress {
  std::string address;
  friend bool operator==(const RemoteIconAddress&, const RemoteIconAddress&) = default;
};
using IconSpec = std::variant<VectorIconName, LocalIconSource, RemoteIconAddress>;

IconSpec classify_icon_spec(std::string_view spec);

// The value is the failure text.
template <class T>
using IconResult = std::expected<T, std::string>;

// An http or https address without credentials; the fragment is dropped.
IconResult<url::WebUrl> validate_remote_icon_url(std::string_view address);

// One resolved address: 4 or 16 bytes.
struct IpAddress {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};
};
// Refuses loopback, private, shared, link-local, multicast, broadcast,
// reserved and unspecified addresses (also inside IPv4-mapped IPv6).
bool public_icon_address(const IpAddress& address);

// Whether a redirect from `from` to `to` may be followed.
IconResult<void> check_icon_redirect(const url::WebUrl& from, const url::WebUrl& to);
// A Location header resolved against the address that returned it.
IconResult<url::WebUrl> resolve_icon_redirect(const url::WebUrl& base, std::string_view location);

struct RemoteIconOptions {
  // Which resolved addresses may be connected to; tests let their local
  // server through.
  std::function<bool(const IpAddress&)> address_allowed = public_icon_address;
  Clock* clock = nullptr;  // the system clock when null
};

inline constexpr std::uint64_t kRemoteIconMaxBytes = 8'388'608;

// Downloads the icon at `address`, following at most 4 redirects, within
// 15 seconds, 64 KiB of headers and 8 MiB of body. Blocks the caller.
IconResult<std::vector<std::uint8_t>> fetch_remote_icon(std::string_view address,
                                                        const RemoteIconOptions& options = {});

}  // namespace vantrell::ui
