#pragma once

#include <cstdint>

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"
#include "platform/desktop_types.h"

// The checks every paste, typed text and key press runs on the window that
// is to receive it. They read window state only and keep none; a failure is
// one of the fixed messages below, which callers show as the reason the
// input stopped. In headless mode every check succeeds at once.
namespace vantrell {

inline constexpr std::string_view kNoInputTargetMessage = "找不到可接收输入的目标窗口。";
inline constexpr std::string_view kNotSwitchedBackMessage = "尚未切回目标应用，已停止输入。";
inline constexpr std::string_view kTargetChangedMessage = "目标窗口已关闭或发生变化，已停止输入。";
inline constexpr std::string_view kTargetLostFocusMessage = "目标窗口没有获得焦点或已切换，已停止输入。";
inline constexpr std::string_view kActivationTimedOutMessage = "目标窗口未及时完成激活，已停止输入。";
inline constexpr std::string_view kSelectionClipboardChangedMessage = "选区复制后剪贴板已变化，已取消本次文本回贴。";

// The window that receives the input and the id of its process (0: unknown).
struct PasteTarget {
  platform::Hwnd window = 0;
  std::uint32_t process_id = 0;

  friend bool operator==(const PasteTarget&, const PasteTarget&) = default;
};

// A window of another program that exists and is visible. A window of the
// program itself gives "尚未切回目标应用，已停止输入。", anything else
// "找不到可接收输入的目标窗口。". Headless: the window with process id 0.
Result<PasteTarget> verify_paste_target(const DesktopIo& io, platform::Hwnd window);

// The target that is to receive the input now: another program's window in
// front (restored and activated when minimised), or `window` brought back to
// the front when one of the program's own windows is there. At most three
// attempts while the foreground keeps moving.
Result<PasteTarget> verify_paste_target_focus(const DesktopIo& io, platform::Hwnd window,
                                              std::uint32_t expected_process_id);

// Brings the target to the front and confirms it within 200 ms.
Status activate_paste_target(const DesktopIo& io, const PasteTarget& target);

// True once the window is in front and not minimised, probing it with an
// empty message for at most 200 ms; false at once for a hung window.
bool wait_for_target_foreground(const DesktopIo& io, platform::Hwnd window);

// The target is a window, visible, still owned by its process, not
// minimised and in front. "目标窗口已关闭或发生变化，已停止输入。" when it is gone,
// hidden or owned by another process; "目标窗口没有获得焦点或已切换，已停止输入。"
// when it is minimised or not in front.
Status verify_foreground_target(const DesktopIo& io, const PasteTarget& target);

// The first half of `verify_foreground_target`: the window still exists, is
// visible and belongs to the recorded process.
Status verify_target_alive(const DesktopIo& io, const PasteTarget& target);

// With `check` on: the clipboard still holds what the program copied from the
// user's selection (`sequence`, recorded right after that copy; 0 never
// matches, nor does headless mode). With it off: success.
Status check_selection_clipboard_unchanged(const DesktopIo& io, bool check, std::uint32_t sequence);

}  // namespace vantrell
