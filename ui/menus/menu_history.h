#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/clock.h"
#include "ui/framework/ui.h"
#include "ui/menus/menu.h"
#include "ui/native/overlay_window_steps.h"
#include "ui/toolkit/motion.h"

// The history item menu: the context menu of one or more history items,
// shown in the context-menu popup. Its entries are sorted into five groups;
// a "Send to" submenu lists the paired devices. Keys reach it from its own
// listener and from the host's context-menu keyboard session; one choice
// leaves it for the owner's action handler.
namespace vantrell::ui {

// ---- what the menu selects ----
struct MenuTargetAction {
  std::string id;
  friend bool operator==(const MenuTargetAction&, const MenuTargetAction&) = default;
};
struct MenuTargetLanArrow {
  friend bool operator==(const MenuTargetLanArrow&, const MenuTargetLanArrow&) = default;
};
struct MenuTargetAllDevices {
  friend bool operator==(const MenuTargetAllDevices&, const MenuTargetAllDevices&) = default;
};
struct MenuTargetPeer {
  std::string id;
  friend bool operator==(const MenuTargetPeer&, const MenuTargetPeer&) = default;
};
using HistoryMenuTarget = std::variant<MenuTargetAction, MenuTargetLanArrow, MenuTargetAllDevices, MenuTargetPeer>;
// Action("paste"), LanArrow, AllDevices, Peer("dev-1").
std::string target_text(const HistoryMenuTarget& target);
bool is_submenu_target(const HistoryMenuTarget& target);

// ---- what the owner receives ----
struct HistoryActionEntry {
  std::string id;
  friend bool operator==(const HistoryActionEntry&, const HistoryActionEntry&) = default;
};
struct HistoryActionPeer {
  std::string device_id;
  friend bool operator==(const HistoryActionPeer&, const HistoryActionPeer&) = default;
};
struct HistoryActionDismiss {
  friend bool operator==(const HistoryActionDismiss&, const HistoryActionDismiss&) = default;
};
using HistoryAction = std::variant<HistoryActionEntry, HistoryActionPeer, HistoryActionDismiss>;
using HistoryActionHandler =
    std::shared_ptr<const std::function<void(std::uint64_t, const HistoryAction&, App&)>>;

struct HistoryMenuSubject {
  std::string title;
  std::string kind;
  std::string icon;
  std::uint64_t item_count = 0;
};

struct MenuDevice {
  std::string id;
  std::string name;
  std::string icon;
  bool online = false;
  bool offer = true;
};

// The five entry groups, in drawing and navigation order.
struct HistoryMenuGroups {
  std::vector<MenuItem> primary;
  std::vector<MenuItem> paste_variants;
  std::vector<MenuItem> reveal;
  std::vector<MenuItem> others;
  std::vector<MenuItem> distinct;
  std::array<const std::vector<MenuItem>*, 5> in_order() const {
    return {&primary, &paste_variants, &reveal, &others, &distinct};
  }
};

// Drops what is not an item, lets "paste-plain-text" absorb
// "paste-standard-text", and sorts the rest into the groups.
HistoryMenuGroups group_history_entries(const std::vector<ContextMenuEntry>& entries);
// Label widths: 6 per ASCII character, 12 per other character.
float history_label_width(std::string_view label);
// The card height from character counts.
float estimate_history_menu_height(const HistoryMenuGroups& groups, std::uint64_t item_count);
// The height of one row of a two-column grid.
float history_grid_row_height(const std::vector<const MenuItem*>& cells, float room);

struct HistoryMenuGeometry {
  std::int32_t window_x = 0, window_y = 0;
  std::int32_t window_width = 0, window_height = 0;
  double scale = 1;
  float card_x = 0, card_y = 0, card_width = 0, card_height = 0;
  float submenu_x = 0, submenu_width = 0, submenu_height = 0;
  float submenu_top_min = 0, submenu_top_max = 0;
  bool opens_left = false;
};
HistoryMenuGeometry compute_history_menu_geometry(float card_height, std::size_t devices, std::int32_t anchor_x,
                                                  std::int32_t anchor_y, const WorkArea& work);

// The submenu card's top inside the window: the LAN row's top (or the
// card's), clamped into the allowed range.
float submenu_card_top(const HistoryMenuGeometry& geometry, std::optional<float> lan_row_top);

// ---- the state the popup holds while it shows the history item menu ----
struct HistoryMenuState {
  HistoryMenuSubject subject;
  std::vector<MenuDevice> devices;
  HistoryMenuGroups groups;
  std::optional<HistoryMenuTarget> selection;
  std::optional<HistoryMenuTarget> hovered;
  std::optional<SteadyTime> submenu_leave_time;
  FocusHandle focus;
  HistoryMenuGeometry geometry;
  Task<void> pending_submenu_open;
  // Drawing records, keyed by target text (plus "lan-row") and by card (0
  // main, 1 submenu).
  std::shared_ptr<std::map<std::string, Bounds>> element_bounds = std::make_shared<std::map<std::string, Bounds>>();
  std::shared_ptr<std::map<std::uint64_t, RegionRect>> card_bounds =
      std::make_shared<std::map<std::uint64_t, RegionRect>>();
  std::shared_ptr<std::vector<RegionRect>> applied_regions = std::make_shared<std::vector<RegionRect>>();
  AnimatedValueMap<std::string> highlights;
  ScrollHandle main_scroll;
  ScrollHandle submenu_scroll;
  HistoryActionHandler action_handler;
  std::uint64_t keyboard_generation = 0;
  std::uint64_t submenu_generation = 0;
  platform::Hwnd foreground_at_open = 0;
  bool cursor_recorded = false;
  platform::Point recorded_cursor;
  float last_main_scroll = 0;
  bool submenu_open = false;
  bool dispatched = false;
  WindowId window_id = 0;
};

// ---- opening ----
std::optional<std::string> open_history_menu(ContextMenuSlot& slot, const MenuHostRef& host, platform::Hwnd owner,
                                             std::uint64_t session, std::int32_t anchor_x, std::int32_t anchor_y,
                                             const std::vector<ContextMenuEntry>& entries,
                                             const HistoryMenuSubject& subject,
                                             const std::vector<MenuDevice>& devices,
                                             const MenuAppearance& appearance, bool dark,
                                             HistoryActionHandler handler, App& app);

// ---- drawing ----
AnyElement draw_history_menu(ContextMenuPopup& popup, Window& window, Context<ContextMenuPopup>& cx);

// ---- input ----
using MenuCx = Context<ContextMenuPopup>;
// The navigation stops: every entry in group order, with LanArrow right
// after "lan-share".
std::vector<HistoryMenuTarget> history_menu_nav_targets(const HistoryMenuGroups& groups);
// Callers make sure the popup holds its host and the session is current.
bool handle_history_menu_key(ContextMenuPopup& popup, std::string_view key, Window& window, MenuCx& cx);
// A key the host captured for the session, forwarded by the owner.
bool forward_history_menu_key(const ContextMenuSlot& slot, std::uint64_t session, std::string_view key, App& app);
void run_history_menu_choice(ContextMenuPopup& popup, std::uint64_t session, HistoryAction action, MenuCx& cx);
void point_history_menu_target(ContextMenuPopup& popup, const HistoryMenuTarget& target, Window& window, MenuCx& cx);
void set_device_submenu_open(ContextMenuPopup& popup, bool open, bool by_keyboard, Window& window, MenuCx& cx);
bool pointer_in_send_to_area(const ContextMenuPopup& popup, Window& window, std::int32_t x, std::int32_t y);
// The popup still shows this live session, holds its host and has not sent
// a choice.
bool history_menu_live(const ContextMenuPopup& popup, std::uint64_t session);
// The key name of a key press as the menu's own listener forms it (none
// for other modifier combinations).
std::optional<std::string> history_menu_key_name(const KeyDownEvent& event);

// ---- background work ----
inline constexpr Nanos kHistoryMenuWatchInterval = std::chrono::milliseconds(40);
inline constexpr Nanos kSubmenuOpenDelay = std::chrono::milliseconds(180);
inline constexpr Nanos kSubmenuCloseDelay = std::chrono::milliseconds(360);
// The pointer entered (true) or left the send-to row.
void send_to_row_hover(ContextMenuPopup& popup, std::uint64_t session, bool entered, MenuCx& cx);
void start_history_menu_watch(std::uint64_t session, WindowId window, MenuCx& cx);
// After a paint: applies the recorded card rectangles as the input region
// once the frame is done, when they changed.
void collect_menu_input_regions(const ContextMenuPopup& popup, Window& window, App& app);

}  // namespace vantrell::ui
