#include "platform/sim/sim_shell_windows.h"

#include <algorithm>

#include "core/base/clock.h"
#include "platform/sim/sim_session.h"
#include "platform/window_system.h"

namespace vantrell::platform::sim {
namespace {

constexpr const char* kExplorerImage = "C:\\Windows\\explorer.exe";

struct PlaceName {
  std::string_view path;
  std::string_view name;
};
constexpr PlaceName kPlaceNames[] = {
    {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "This PC"},
    {"shell:::{679f85cb-0220-4080-b29b-5540cc05aab6}", "Home"},
    {"shell:::{645FF040-5081-101B-9F08-00AA002F954E}", "Recycle Bin"},
    {"shell:::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", "Network"},
};

bool ascii_equal_ci(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Percent-encodes what a file URL cannot hold as it is.
std::string url_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : segment) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || c == '%' || c == '#' || c == '?') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string last_component(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const auto cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

SimShellWindows::Location SimShellWindows::folder(std::string_view path) {
  for (const PlaceName& place : kPlaceNames) {
    if (ascii_equal_ci(path, place.path)) return Location{"", std::string(place.name), std::string(place.path)};
  }
  Location out;
  std::string url;
  if (path.starts_with("\\\\")) {
    url = "file://";
    std::string_view rest = path.substr(2);
    bool first = true;
    while (!rest.empty()) {
      const auto cut = rest.find('\\');
      if (!first) url += '/';
      url += url_segment(rest.substr(0, cut));
      first = false;
      if (cut == std::string_view::npos) break;
      rest = rest.substr(cut + 1);
    }
  } else if (path.size() >= 2 && path[1] == ':') {
    url = "file:///";
    std::string_view rest = path;
    bool first = true;
    while (!rest.empty()) {
      const auto cut = rest.find('\\');
      if (!first) url += '/';
      url += url_segment(rest.substr(0, cut));
      first = false;
      if (cut == std::string_view::npos) break;
      rest = rest.substr(cut + 1);
    }
  }
  out.url = url;
  out.name = url.empty() ? std::string() : last_component(path);
  if (out.name.empty() && url.empty()) out.name = std::string(path);
  out.folder_path = std::string(path);
  return out;
}

SimShellWindows::SimShellWindows(std::shared_ptr<SimSession> session, std::uint32_t explorer_pid)
    : session_(std::move(session)), explorer_pid_(explorer_pid) {}

HResult SimShellWindows::co_initialize_sta() {
  std::lock_guard lk(mutex_);
  return co_init_result_;
}

void SimShellWindows::co_uninitialize() {}

std::expected<std::uint32_t, HResult> SimShellWindows::count() {
  std::chrono::milliseconds delay;
  {
    std::lock_guard lk(mutex_);
    ++count_calls_;
    delay = query_delay_;
  }
  if (delay.count() > 0) session_->clock().sleep_for(delay);
  std::lock_guard lk(mutex_);
  if (count_failure_) return std::unexpected(*count_failure_);
  return static_cast<std::uint32_t>(entries_.size());
}

std::expected<ShellBrowserInfo, HResult> SimShellWindows::browser(std::uint32_t index) {
  std::lock_guard lk(mutex_);
  if (index >= entries_.size()) return std::unexpected(kEInvalidArg);
  const Entry& e = entries_[index];
  ShellBrowserInfo out;
  out.full_name = e.full_name;
  out.hwnd = e.frame;
  if (e.tab != 0) out.view_window = e.tab;
  out.location_url = e.location.url;
  out.location_name = e.location.name;
  out.folder_path = e.location.folder_path;
  return out;
}

HResult SimShellWindows::navigate(std::uint32_t index, std::string_view path) {
  std::lock_guard lk(mutex_);
  navigations_.emplace_back(path);
  if (index >= entries_.size()) return kEInvalidArg;
  if (navigation_ == Navigation::Refuse) return kEFail;
  entries_[index].location = folder(path);
  return kSOk;
}

Hwnd SimShellWindows::open_window(const std::vector<Location>& tabs, std::string frame_class) {
  if (session_->program_main_thread(explorer_pid_) == 0) session_->add_program(explorer_pid_, kExplorerImage);
  ProgramWindowSpec spec;
  spec.pid = explorer_pid_;
  spec.class_name = std::move(frame_class);
  spec.title = tabs.empty() ? std::string() : tabs.front().name;
  const Hwnd frame = session_->create_program_window(spec);
  if (frame == 0) return 0;
  session_->set_window_pos(frame, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  for (const Location& location : tabs) add_tab(frame, location);
  return frame;
}

Hwnd SimShellWindows::add_tab(Hwnd frame, const Location& location) {
  ProgramWindowSpec spec;
  spec.pid = explorer_pid_;
  spec.class_name = "ShellTabWindowClass";
  spec.title = location.name;
  spec.parent = frame;
  spec.style = kWsChild;
  const Hwnd tab = session_->create_program_window(spec);
  if (tab == 0) return 0;
  session_->set_window_pos(tab, kHwndBottom, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  std::lock_guard lk(mutex_);
  entries_.push_back(Entry{kExplorerImage, frame, tab, location});
  return tab;
}

void SimShellWindows::show_tab(Hwnd tab) {
  session_->set_window_pos(tab, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
}

void SimShellWindows::close_tab(Hwnd tab) {
  {
    std::lock_guard lk(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.tab == tab; });
  }
  session_->destroy_window(tab);
}

void SimShellWindows::close_window(Hwnd frame) {
  {
    std::lock_guard lk(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.frame == frame; });
  }
  session_->destroy_window(frame);
}

void SimShellWindows::set_location(Hwnd tab, const Location& location) {
  std::lock_guard lk(mutex_);
  for (Entry& e : entries_) {
    if (e.tab == tab) e.location = location;
  }
}

void SimShellWindows::add_other_browser(std::string full_name, std::string url) {
  std::lock_guard lk(mutex_);
  entries_.push_back(Entry{std::move(full_name), 0, 0, Location{std::move(url), "Web page", std::nullopt}});
}

std::vector<Hwnd> SimShellWindows::tabs_of(Hwnd frame) const {
  std::lock_guard lk(mutex_);
  std::vector<Hwnd> out;
  for (const Entry& e : entries_) {
    if (e.frame == frame) out.push_back(e.tab);
  }
  return out;
}

std::optional<SimShellWindows::Location> SimShellWindows::location_of(Hwnd tab) const {
  std::lock_guard lk(mutex_);
  for (const Entry& e : entries_) {
    if (e.tab == tab) return e.location;
  }
  return std::nullopt;
}

void SimShellWindows::set_navigation(Navigation navigation) {
  std::lock_guard lk(mutex_);
  navigation_ = navigation;
}

void SimShellWindows::fail_count(std::optional<HResult> failure) {
  std::lock_guard lk(mutex_);
  count_failure_ = failure;
}

void SimShellWindows::fail_co_initialize(HResult result) {
  std::lock_guard lk(mutex_);
  co_init_result_ = result;
}

void SimShellWindows::set_query_delay(std::chrono::milliseconds delay) {
  std::lock_guard lk(mutex_);
  query_delay_ = delay;
}

std::vector<std::string> SimShellWindows::navigations() const {
  std::lock_guard lk(mutex_);
  return navigations_;
}

std::uint32_t SimShellWindows::count_calls() const {
  std::lock_guard lk(mutex_);
  return count_calls_;
}

}  // namespace vantrell::platform::sim
