#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

// A pick's check that the window which asked for it is still there and
// unchanged; the first failing check ends the pick and discards its result.
namespace vantrell::search {

inline constexpr std::string_view kPickerSessionExpired = "文件选择会话已失效，已停止选择。";

using PickerCheck = std::expected<void, std::string>;
using PickerSession = std::function<PickerCheck()>;

}  // namespace vantrell::search
