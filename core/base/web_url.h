#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Absolute "http" and "https" URLs read as the URL standard reads them
// without a base, and written back in its serialised form.
namespace vantrell::url {

enum class HostKind : std::uint8_t { Domain, Ipv4, Ipv6 };

struct WebUrl {
  std::string scheme;  // "http" or "https"
  std::string username;
  std::string password;
  std::string host;  // serialised: lower case, ASCII form, "[...]" for IPv6
  HostKind host_kind = HostKind::Domain;
  std::optional<std::uint16_t> port;  // none for the scheme's default port
  std::string path;                   // serialised, starting with "/"
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // scheme "://" [user [":" password] "@"] host [":" port] path ["?" query] ["#" fragment]
  std::string serialize() const;
};

// Nothing for another scheme, an empty or invalid host, a bad port, or
// credentials without a host.
std::optional<WebUrl> parse_web_url(std::string_view input);

}  // namespace vantrell::url
