#include "core/windows/window_menu.h"

#include <fmt/format.h>

#include <limits>

#include "core/base/text.h"
#include "core/model/path_file_name.h"
#include "core/windows/window_labels.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;

// Buffers the system calls are given, in UTF-16 units (one holds the NUL).
constexpr std::size_t kTitleUnits = 256;
constexpr std::size_t kClassUnits = 128;
constexpr std::size_t kImagePathUnits = 520;
constexpr int kParentWalkLimit = 32;

// What a buffer of `units` UTF-16 units keeps of a text: at most units - 1,
// an unpaired surrogate at the cut becoming U+FFFD.
std::string fit_units(const std::optional<std::string>& value, std::size_t units) {
  if (!value || value->empty()) return {};
  std::u16string wide = text::utf8_to_utf16(*value);
  if (wide.size() >= units) wide.resize(units - 1);
  return text::utf16_to_utf8(wide);
}

std::int32_t saturating_sub(std::int32_t a, std::int32_t b) {
  const std::int64_t d = static_cast<std::int64_t>(a) - b;
  if (d > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (d < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(d);
}

// The file name without its last extension; a name without a dot, with its
// only dot first, or "..", is kept whole.
std::string file_stem(std::string_view name) {
  if (name == "..") return std::string(name);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::uint32_t ex_style(p::WindowSystem& windows, p::Hwnd hwnd) {
  return static_cast<std::uint32_t>(windows.get_window_long(hwnd, p::kGwlExStyle));
}

p::Hwnd root_or_self(p::WindowSystem& windows, p::Hwnd hwnd) {
  const p::Hwnd root = windows.ancestor(hwnd, p::kGaRoot);
  return root == 0 ? hwnd : root;
}

bool parent_chain_meets(p::WindowSystem& windows, p::Hwnd from, p::Hwnd wanted) {
  p::Hwnd at = from;
  for (int i = 0; i < kParentWalkLimit; ++i) {
    at = windows.parent(at);
    if (at == 0) return false;
    if (at == wanted) return true;
  }
  return false;
}

}  // namespace

ProcessIdentity window_process_identity(const ForeignWindowContext& ctx, p::Hwnd hwnd) {
  const std::uint32_t pid = ctx.desktop->windows->window_thread_process(hwnd).process_id;
  if (pid == 0) return {};
  auto image = ctx.desktop->processes->image_path(pid);
  if (!image || text::utf16_length(*image) >= kImagePathUnits) return {};
  ProcessIdentity identity;
  identity.exe_path = text::sanitize_utf8(*image);
  if (auto name = path_file_name(identity.exe_path)) identity.process_name = file_stem(*name);
  return identity;
}

std::tuple<std::string, std::string, std::string> window_class_and_title(const ForeignWindowContext& ctx,
                                                                        p::Hwnd hwnd) {
  if (hwnd == 0) return {};
  p::WindowSystem& windows = *ctx.desktop->windows;
  return {window_process_identity(ctx, hwnd).process_name, fit_units(windows.class_name(hwnd), kClassUnits),
          fit_units(windows.window_text(hwnd), kTitleUnits)};
}

std::optional<WindowEntry> describe_window(const ForeignWindowContext& ctx, p::Hwnd hwnd, p::Hwnd foreground) {
  if (hwnd == 0) return std::nullopt;
  p::WindowSystem& windows = *ctx.desktop->windows;
  WindowEntry entry;
  const std::uint32_t style = ex_style(windows, hwnd);
  entry.class_name = fit_units(windows.class_name(hwnd), kClassUnits);
  entry.title = fit_units(windows.window_text(hwnd), kTitleUnits);
  ProcessIdentity identity = window_process_identity(ctx, hwnd);
  entry.process_name = std::move(identity.process_name);
  entry.exe_path = std::move(identity.exe_path);
  entry.is_minimized = windows.is_iconic(hwnd);
  entry.is_maximized = windows.is_zoomed(hwnd);
  const p::Rect rect = windows.window_rect(hwnd).value_or(p::Rect{0, 0, 0, 0});
  entry.left = rect.left;
  entry.top = rect.top;
  entry.width = saturating_sub(rect.right, rect.left);
  entry.height = saturating_sub(rect.bottom, rect.top);
  entry.pid = windows.window_thread_process(hwnd).process_id;
  entry.hwnd = hwnd;
  entry.is_foreground = hwnd == foreground;
  entry.is_topmost = (style & p::kWsExTopmost) != 0;
  entry.is_explorer = is_explorer_process_name(entry.process_name);
  entry.is_click_through = (style & p::kWsExTransparent) != 0;
  if ((ex_style(windows, hwnd) & p::kWsExLayered) != 0) {
    if (auto layered = windows.get_layered_window_attributes(hwnd)) entry.opacity = layered->alpha;
  }
  return entry;
}

std::vector<WindowEntry> collect_listable_windows(const ForeignWindowContext& ctx, p::Hwnd excluded,
                                                  p::Hwnd foreground) {
  p::WindowSystem& windows = *ctx.desktop->windows;
  std::vector<WindowEntry> list;
  for (p::Hwnd hwnd : windows.enum_windows()) {
    if (hwnd == 0 || hwnd == excluded) continue;
    const bool is_foreground = hwnd == foreground;
    const bool visible = windows.is_window_visible(hwnd);
    if (!visible && !is_foreground) continue;
    const std::uint32_t style = ex_style(windows, hwnd);
    const std::string class_name = fit_units(windows.class_name(hwnd), kClassUnits);
    const std::string title = fit_units(windows.window_text(hwnd), kTitleUnits);
    const ProcessIdentity identity = window_process_identity(ctx, hwnd);
    if (!is_listable_window(is_foreground, visible, (style & p::kWsExToolWindow) != 0,
                            (style & p::kWsExNoActivate) != 0, class_name, title, identity.process_name)) {
      continue;
    }
    if (auto entry = describe_window(ctx, hwnd, foreground)) list.push_back(std::move(*entry));
  }
  return list;
}

std::vector<WindowEntry> append_window_entry(std::vector<WindowEntry> list, std::optional<WindowEntry> entry) {
  if (!entry || entry->hwnd == 0) return list;
  for (const WindowEntry& listed : list) {
    if (listed.hwnd == entry->hwnd) return list;
  }
  list.push_back(std::move(*entry));
  return list;
}

std::vector<WindowListItem> group_windows_by_process(std::vector<WindowEntry> entries, bool group) {
  std::vector<WindowListItem> items;
  if (!group) {
    for (WindowEntry& entry : entries) items.emplace_back(std::move(entry));
    return items;
  }
  std::vector<std::pair<std::string, std::vector<WindowEntry>>> groups;
  for (WindowEntry& entry : entries) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return text::equals_ascii_ci(g.first, entry.process_name); });
    if (it == groups.end()) {
      groups.emplace_back(entry.process_name, std::vector<WindowEntry>{});
      it = std::prev(groups.end());
    }
    it->second.push_back(std::move(entry));
  }
  for (auto& [key, members] : groups) {
    if (members.size() == 1) {
      items.emplace_back(std::move(members.front()));
    } else {
      items.emplace_back(std::move(members));
    }
  }
  return items;
}

std::vector<WindowListItem> list_windows(const ForeignWindowContext& ctx, p::Hwnd excluded, bool group_by_process,
                                         std::optional<p::Hwnd> extra) {
  const p::Hwnd foreground = ctx.desktop->windows->foreground_window();
  std::vector<WindowEntry> list = collect_listable_windows(ctx, excluded, foreground);
  if (extra && !ctx.is_headless()) {
    list = append_window_entry(std::move(list),
                               describe_window(ctx, *extra, ctx.desktop->windows->foreground_window()));
  }
  return group_windows_by_process(std::move(list), group_by_process);
}

std::vector<p::Hwnd> list_window_handles(const ForeignWindowContext& ctx, p::Hwnd excluded) {
  std::vector<p::Hwnd> handles;
  for (const WindowEntry& entry :
       collect_listable_windows(ctx, excluded, ctx.desktop->windows->foreground_window())) {
    handles.push_back(entry.hwnd);
  }
  return handles;
}

std::optional<WindowEntry> describe_target_window(const ForeignWindowContext& ctx, p::Hwnd hwnd) {
  p::WindowSystem& windows = *ctx.desktop->windows;
  if (hwnd == 0 || !windows.is_window(hwnd) || windows.ancestor(hwnd, p::kGaRoot) != hwnd) return std::nullopt;
  const p::Hwnd foreground = windows.foreground_window();
  const bool visible = windows.is_window_visible(hwnd);
  const std::uint32_t style = ex_style(windows, hwnd);
  if ((style & p::kWsExNoActivate) != 0) return std::nullopt;
  const bool tool_window = (style & p::kWsExToolWindow) != 0;
  if (hwnd != foreground && !(visible && !tool_window)) return std::nullopt;
  std::optional<WindowEntry> entry = describe_window(ctx, hwnd, foreground);
  if (!entry || !is_listable_window(entry->is_foreground, visible, tool_window, false, entry->class_name,
                                    entry->title, entry->process_name)) {
    return std::nullopt;
  }
  return entry;
}

bool windows_related(const ForeignWindowContext& ctx, p::Hwnd a, p::Hwnd b) {
  if (a == 0 || b == 0) return false;
  p::WindowSystem& windows = *ctx.desktop->windows;
  if (a == b || windows.is_child(a, b)) return true;
  if (root_or_self(windows, a) == root_or_self(windows, b)) return true;
  return parent_chain_meets(windows, b, a) || parent_chain_meets(windows, a, b);
}

std::vector<WindowDetailLine> window_info_lines(const WindowEntry& entry) {
  return {
      {"进程路径", entry.exe_path},
      {"进程名", entry.process_name},
      {"类名", entry.class_name},
      {"标题", entry.title},
      {"句柄", std::to_string(static_cast<std::int64_t>(entry.hwnd))},
      {"位置", fmt::format("{},{},{},{}", entry.left, entry.top, entry.width, entry.height)},
  };
}

std::string window_info_text(const WindowEntry& entry) {
  std::string out;
  for (const WindowDetailLine& line : window_info_lines(entry)) {
    if (!out.empty()) out += "\r\n";
    out += line.label + ": " + line.value;
  }
  return out;
}

bool contains_guid_run(std::string_view text) {
  if (text.find('-') == std::string_view::npos) return false;
  int run = 0;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    run = (c == '-' || hex) ? run + 1 : 0;
    if (run >= 36) return true;
  }
  return false;
}

}  // namespace vantrell
