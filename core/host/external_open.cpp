#include "core/host/external_open.h"

#include <memory>
#include <string>
#include <utility>

#include "core/host/runtime_modes.h"

namespace vantrell {

TextResult open_external_target(const Host& host, std::string_view target, const BeforeOpenCheck& before_open) {
  if (auto refused = ensure_side_effects_allowed(host, "open external path or URI")) {
    return std::unexpected(std::move(*refused));
  }
  std::shared_ptr<std::function<TextResult(std::string_view)>> opener;
  {
    std::lock_guard lock(host.cells->external_opener_mutex);
    opener = host.cells->external_opener;
  }
  if (before_open) {
    if (auto checked = before_open(); !checked) return checked;
  }
  if (opener && *opener) return (*opener)(target);
  const auto& shell_open = host.shared->services.shell_open;
  if (!shell_open) return std::unexpected(std::string("NOT_SUPPORTED: no shell to open external targets"));
  return shell_open(target);
}

void set_external_opener(const Host& host, std::function<TextResult(std::string_view target)> opener) {
  auto next = opener ? std::make_shared<std::function<TextResult(std::string_view)>>(std::move(opener)) : nullptr;
  std::lock_guard lock(host.cells->external_opener_mutex);
  host.cells->external_opener = std::move(next);
}

}  // namespace vantrell
