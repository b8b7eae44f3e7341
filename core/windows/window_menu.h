#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/windows/foreign_window_context.h"
#include "core/windows/window_entry.h"

// The catalogue of other programs' top-level windows: enumeration in Z
// order through the foreign-window filter, the description of one window,
// grouping by program, and the detail texts of a window. Nothing here holds a
// lock or keeps state; a failing system call degrades to an empty text, a
// zero, false or a missing entry.
namespace vantrell {

ProcessIdentity window_process_identity(const ForeignWindowContext& ctx, platform::Hwnd hwnd);
// Process name, class name and title; three empty texts for handle 0.
std::tuple<std::string, std::string, std::string> window_class_and_title(const ForeignWindowContext& ctx,
                                                                        platform::Hwnd hwnd);
// None for handle 0. `foreground` is the window compared for `is_foreground`.
std::optional<WindowEntry> describe_window(const ForeignWindowContext& ctx, platform::Hwnd hwnd,
                                           platform::Hwnd foreground);
// The listable top-level windows in enumeration order; `excluded` is never
// listed.
std::vector<WindowEntry> collect_listable_windows(const ForeignWindowContext& ctx, platform::Hwnd excluded,
                                                  platform::Hwnd foreground);
// The listable windows, plus `extra` (described without the filter, not in
// headless mode) when it is not listed already, grouped by program when asked.
std::vector<WindowListItem> list_windows(const ForeignWindowContext& ctx, platform::Hwnd excluded,
                                         bool group_by_process, std::optional<platform::Hwnd> extra);
std::vector<WindowEntry> append_window_entry(std::vector<WindowEntry> list, std::optional<WindowEntry> entry);
std::vector<WindowListItem> group_windows_by_process(std::vector<WindowEntry> entries, bool group);
std::vector<platform::Hwnd> list_window_handles(const ForeignWindowContext& ctx, platform::Hwnd excluded);
// The entry of a top-level window that can take input, or none.
std::optional<WindowEntry> describe_target_window(const ForeignWindowContext& ctx, platform::Hwnd hwnd);
// The same window, or windows of one window tree.
bool windows_related(const ForeignWindowContext& ctx, platform::Hwnd a, platform::Hwnd b);
// "进程路径", "进程名", "类名", "标题", "句柄", "位置".
std::vector<WindowDetailLine> window_info_lines(const WindowEntry& entry);
// The lines as "label: value", joined by CR LF.
std::string window_info_text(const WindowEntry& entry);
// A run of 36 characters that are "-", digits or A-F/a-f, in a text with a
// "-".
bool contains_guid_run(std::string_view text);

}  // namespace vantrell
