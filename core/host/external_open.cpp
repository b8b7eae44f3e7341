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
  std::shared_ptr<ShellOpenHook> opener;
  {
    std::lock_guard lock(host.hooks.shell_open_hook->mutex);
    opener = host.hooks.shell_open_hook->hook;
  }
  if (before_open) {
    if (auto checked = before_open(); !checked) return checked;
  }
  if (opener) return opener->open(target);
  const auto& shell_open = host.shared->services.shell_open;
  if (!shell_open) return std::unexpected(std::string("NOT_SUPPORTED: no shell to open external targets"));
  return shell_open(target);
}

namespace {

class FunctionOpener : public ShellOpenHook {
 public:
  explicit FunctionOpener(std::function<TextResult(std::string_view)> open) : open_(std::move(open)) {}
  TextResult open(std::string_view target) override { return open_(target); }

 private:
  std::function<TextResult(std::string_view)> open_;
};

}  // namespace

void set_external_opener(const Host& host, std::function<TextResult(std::string_view target)> opener) {
  std::shared_ptr<ShellOpenHook> next = opener ? std::make_shared<FunctionOpener>(std::move(opener)) : nullptr;
  std::lock_guard lock(host.hooks.shell_open_hook->mutex);
  host.hooks.shell_open_hook->hook = std::move(next);
}

}  // namespace vantrell
