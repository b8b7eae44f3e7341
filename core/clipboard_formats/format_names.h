#pragma once

#include <string_view>

namespace vantrell {

// Registered format names used by the payloads.
inline constexpr std::string_view kHtmlFormatName = "HTML Format";
inline constexpr std::string_view kQqRichEditFormatName = "QQ_Unicode_RichEdit_Format";
inline constexpr std::string_view kWeChatRichEditFormatName = "WeChat_RichEdit_Format";
inline constexpr std::string_view kPngFormatName = "PNG";
inline constexpr std::string_view kActionStepsFormatName = "tovrask-action-steps";

}  // namespace vantrell
