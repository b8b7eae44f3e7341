#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/menus/icon_service.h"

// The host's icon requests: icons of files, folders and shell places through
// the icon service, and icons of programs through their executable, which
// the host finds among the running processes and remembers in the store so
// that the icon still shows after the program exited. On an isolated copy
// of the data the host never looks at other processes and gives out only
// files the copy can reach.
namespace vantrell {

// The host's icon service, made when the host is built.
struct HostIconService {
  std::shared_ptr<IconService> service;
};

IconResult resolve_host_icon(const Host& host, std::optional<std::string_view> path,
                             std::optional<std::string_view> proc, std::optional<std::string_view> spec);
IconResult process_icon_at_size(const Host& host, std::optional<std::string_view> proc, std::uint32_t size);

void register_host_icons(HostRegistrations& registrations);

}  // namespace vantrell
