#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/host/host.h"
#include "core/paste/paste_target.h"

// Acting on what the user selected in another program: find that program's
// window, make sure it is in front, send it the copy chord and wait until
// the clipboard shows a stable copy. The whole capture holds the paste lock,
// so the change it waits for is never one of the program's own writes.
namespace vantrell {

inline constexpr std::string_view kCaptureLabel = "capture external selection";
inline constexpr std::string_view kMoveFilesLabel = "move external files";
inline constexpr std::string_view kClipboardStateUnreadableMessage = "无法读取剪贴板状态，已停止获取选中内容。";
inline constexpr std::string_view kSelectedFilesFailedMessage = "获取选中文件失败";

// How long the capture waits for the copy, and its polling step.
inline constexpr std::chrono::milliseconds kCaptureWait{500};
inline constexpr std::chrono::milliseconds kCapturePollStep{10};

// A stable copy of the selection and the clipboard sequence number at which
// it was read.
struct CapturedSelection {
  ClipboardSnapshot snapshot;
  std::uint32_t sequence = 0;
};

// Starts the short grace period (1 s) in which focus changes caused by the
// program's own input are not taken for user actions.
void arm_focus_grace_period(const Host& host);
// Whether the grace period is running now.
bool focus_grace_period_active(const Host& host);

// The window that is to receive the copy chord: the window in front, or the
// remembered target when the source (or the history window) is in front or
// one of the program's own windows is, brought to the front and confirmed.
std::expected<PasteTarget, std::string> resolve_capture_target(const Host& host, platform::Hwnd source);

// Sends the copy chord to the target and waits up to 500 ms for a stable
// copy; none when nothing was copied in time, or in headless mode.
std::expected<std::optional<CapturedSelection>, std::string> capture_external_selection(const Host& host,
                                                                                        const PasteTarget& target);

// Moves the files selected in the source program (or the program in front)
// into `destination`, in order; the first failure stops the rest and the
// files moved before it stay moved. Nothing copied: an error toast and
// success.
std::expected<void, std::string> move_external_files(const Host& host, std::string_view destination,
                                                     platform::Hwnd source);

}  // namespace vantrell
