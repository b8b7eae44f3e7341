#include "core/settings/api_port.h"

#include <optional>
#include <string_view>

#include "core/base/text.h"

namespace vantrell {

namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::uint16_t api_port_from_environment(const platform::Environment& environment) {
  const auto value = environment.get("WENDLEBROOKS_VANTRELL_LISKER_PORT");
  if (!value || !text::is_valid_utf8(*value)) return kDefaultApiPort;
  const auto port = parse_port(*value);
  if (!port || *port == 18765 || *port == 28865) return kDefaultApiPort;
  return *port;
}

}  // namespace vantrell
