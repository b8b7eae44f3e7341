#include "core/paste/host/quick_paste_state.h"

namespace vantrell {

void set_quick_paste_services(const Host& host, QuickPasteServices services) {
  auto locked = lock_host_state(*host.shared);
  if (QuickPasteState* view = quick_paste_state(*locked)) {
    view->services = std::make_shared<const QuickPasteServices>(std::move(services));
  }
}

std::shared_ptr<const QuickPasteServices> quick_paste_services(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  if (const QuickPasteState* view = quick_paste_state(*locked)) return view->services;
  return std::make_shared<const QuickPasteServices>();
}

}  // namespace vantrell
