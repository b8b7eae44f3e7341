#include "app/window_tray_host.h"

#include "core/base/ui_language.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/window_preferences.h"

namespace vantrell::app {

namespace {

class WindowTrayHost final : public TrayHost {
 public:
  explicit WindowTrayHost(const Host& host) : shared_(host.shared), cells_(host.cells) {}

  std::uint8_t current_ui_language() override { return ui_language_preference(); }
  bool tray_icon_preference() override {
    auto host = lock();
    return host ? read_show_tray_icon(*host) : true;
  }
  void show_clipboard_window() override {
    if (auto host = lock()) vantrell::show_clipboard_window(*host, false, false, 0);
  }
  // The tray menu belongs to the host menus, which do not exist yet.
  std::optional<std::string> show_tray_menu(platform::Hwnd) override { return std::nullopt; }

 private:
  std::optional<Host> lock() const {
    auto shared = shared_.lock();
    auto cells = cells_.lock();
    if (!shared || !cells) return std::nullopt;
    return Host{std::move(shared), std::move(cells), 0, false, {}};
  }

  std::weak_ptr<HostShared> shared_;
  std::weak_ptr<HostCells> cells_;
};

}  // namespace

std::shared_ptr<TrayHost> window_tray_host(const Host& host) { return std::make_shared<WindowTrayHost>(host); }

}  // namespace vantrell::app
