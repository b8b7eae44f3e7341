// The notification area and pop-up menus of the simulated session.

#include <algorithm>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {
constexpr std::uint32_t kErrorResourceTypeNotFound = 1813;
}  // namespace

std::uint32_t SimSession::register_window_message(std::string_view name) {
  if (take_failure(SimOp::RegisterWindowMessage)) return 0;
  // Window messages and clipboard formats share one table of names.
  return register_format(name);
}

bool SimSession::notify_icon(std::uint32_t action, const NotifyIconData& data) {
  if (take_failure(SimOp::NotifyIcon)) return false;
  Lock lk(mu_);
  auto it = std::find_if(tray_icons_.begin(), tray_icons_.end(),
                         [&](const NotifyIconData& i) { return i.window == data.window && i.id == data.id; });
  switch (action) {
    case kNimAdd:
      if (it != tray_icons_.end() || window_locked(data.window) == nullptr) return false;
      tray_icons_.push_back(data);
      return true;
    case kNimModify:
      if (it == tray_icons_.end()) return false;
      if ((data.flags & kNifMessage) != 0) it->callback_message = data.callback_message;
      if ((data.flags & kNifIcon) != 0) it->icon = data.icon;
      if ((data.flags & kNifTip) != 0) it->tip = data.tip;
      it->flags |= data.flags;
      return true;
    case kNimDelete:
      if (it == tray_icons_.end()) return false;
      tray_icons_.erase(it);
      return true;
    default:
      return false;
  }
}

std::uint64_t SimSession::load_icon(std::uint64_t module, std::uint32_t resource_id) {
  if (take_failure(SimOp::LoadIcon)) return 0;
  if (module == 0 || resource_id == 0) {
    set_last_error(kErrorResourceTypeNotFound);
    return 0;
  }
  Lock lk(mu_);
  return next_handle_++;
}

std::uint32_t SimSession::track_popup_menu(const std::vector<MenuItem>& items, std::uint32_t flags, Point /*point*/,
                                           Hwnd owner) {
  std::uint32_t chosen = 0;
  {
    Lock lk(mu_);
    shown_menus_.push_back(items);
    if (!menu_answers_.empty()) {
      chosen = menu_answers_.front();
      menu_answers_.pop_front();
    }
  }
  if ((flags & kTpmReturnCmd) != 0 || chosen == 0) return chosen;
  constexpr std::uint32_t kWmCommand = 0x0111;
  post_message(owner, kWmCommand, chosen, 0);
  return 1;
}

std::vector<NotifyIconData> SimSession::tray_icons() {
  Lock lk(mu_);
  return tray_icons_;
}

bool SimSession::click_tray_icon(Hwnd window, std::uint32_t id, std::uint32_t mouse_message) {
  std::uint32_t callback = 0;
  {
    Lock lk(mu_);
    auto it = std::find_if(tray_icons_.begin(), tray_icons_.end(),
                           [&](const NotifyIconData& i) { return i.window == window && i.id == id; });
    if (it == tray_icons_.end() || (it->flags & kNifMessage) == 0) return false;
    callback = it->callback_message;
  }
  return post_message(window, callback, id, mouse_message);
}

void SimSession::restart_taskbar() {
  const std::uint32_t message = register_window_message("TaskbarCreated");
  std::vector<Hwnd> windows;
  {
    Lock lk(mu_);
    tray_icons_.clear();
    windows = top_level_;
  }
  for (Hwnd h : windows) post_message(h, message, 0, 0);
}

void SimSession::queue_menu_answer(std::uint32_t id) {
  Lock lk(mu_);
  menu_answers_.push_back(id);
}

std::vector<std::vector<MenuItem>> SimSession::shown_menus() {
  Lock lk(mu_);
  return shown_menus_;
}

}  // namespace vantrell::platform::sim
