#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/ui.h"
#include "ui/menus/menu_entries.h"
#include "ui/menus/menu_host.h"
#include "ui/native/native_thread_state.h"
#include "ui/toolkit/design_tokens.h"

// The context-menu popup: one frameless pop-up window per owning view,
// created hidden and unfocused on first use, then shown, placed and hidden
// natively as an owned, topmost, non-activating tool window and reused, never
// closed. It draws a generic list of entries, or the history item menu when
// it holds a history-menu state (menu_history.h).
namespace vantrell::ui {

struct HistoryMenuState;

// The copy of the design appearance a popup keeps.
struct MenuAppearance {
  std::string font_family;
  ThemeVariants themes;
  std::map<std::string, std::string> icons;  // icon name -> SVG asset path
};
MenuAppearance menu_appearance_from_tokens(const DesignTokens& tokens);

// (session id, entry id, application); called after the input event.
using MenuActionHandler = std::shared_ptr<const std::function<void(std::uint64_t, const std::string&, App&)>>;

struct ContextMenuPopup {
  MenuHostRef host;
  std::shared_ptr<HistoryMenuState> history;
  MenuAppearance appearance;
  std::vector<ContextMenuRow> rows;
  MenuActionHandler action_handler;
  std::uint64_t session_id = 0;
  float width = kMenuMinWidth;
  float height = kMenuMinHeight;
  bool dark = false;
  bool clipped = false;
  ScrollHandle card_scroll;

  AnyElement render(Window& window, Context<ContextMenuPopup>& cx);
  const ThemeTokens& theme() const { return dark ? appearance.themes.dark : appearance.themes.light; }
};

// The popup window of one owning view; empty until the first opening.
struct ContextMenuSlot {
  std::optional<WindowId> window;
  std::optional<Entity<ContextMenuPopup>> popup;
};

// Where the popup window goes, from the card size and the anchor (physical
// screen pixels), on the monitor nearest to the anchor.
struct MenuWindowPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  double scale = 1;
  bool clipped = false;
};
struct WorkArea {
  double x = 0, y = 0, width = 0, height = 0, scale = 1;
};
MenuWindowPlacement place_context_menu(MenuCardSize card, std::int32_t anchor_x, std::int32_t anchor_y,
                                       const WorkArea& work);
// The monitor nearest to the point through the thread's desktop services.
std::optional<WorkArea> menu_work_area_at(std::int32_t x, std::int32_t y);

std::optional<std::string> open_context_menu(ContextMenuSlot& slot, const MenuHostRef& host, platform::Hwnd owner,
                                             std::uint64_t session, std::int32_t anchor_x, std::int32_t anchor_y,
                                             const std::vector<ContextMenuEntry>& entries,
                                             const MenuAppearance& appearance, bool dark,
                                             MenuActionHandler handler, App& app);
void close_context_menu(ContextMenuSlot& slot, App& app);

// The icon of that name at `size` in `color`, or nothing when the table
// lacks it.
AnyElement menu_icon_element(const ContextMenuPopup& popup, const std::string& icon, float size, Hsla color);

// ---- shared with the history item menu ----
std::string menu_closed_text();
std::string menu_monitor_text();
inline constexpr const char* kWindowNotFound = "window not found";
// Creates the slot's window when it has none.
Window& ensure_popup_window(ContextMenuSlot& slot, App& app);
// The slot's window, or none when it no longer exists.
Window* popup_window(const ContextMenuSlot& slot, App& app);
std::string menu_window_title();
// While it lives, native steps act only while the popup session is the
// host's current one (and the owner before it holds); the previous owner
// comes back at the end whatever the outcome.
class PopupOwnerScope {
 public:
  PopupOwnerScope(const MenuHostRef& host, std::uint64_t session);
  ~PopupOwnerScope();
  PopupOwnerScope(const PopupOwnerScope&) = delete;
  PopupOwnerScope& operator=(const PopupOwnerScope&) = delete;

 private:
  NativeOwner previous_;
};
// Runs a native step on the window now, while the thread's current native
// owner holds; its error text otherwise.
std::optional<std::string> run_menu_native_step(Window& window, NativeStep step);

}  // namespace vantrell::ui
