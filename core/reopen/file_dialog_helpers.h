#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/fs.h"

// Small steps shared by the program's file and folder dialogs.
namespace vantrell {

// CoInitializeEx(COINIT_APARTMENTTHREADED): every success code is ok, a
// failure gives its code.
std::expected<void, platform::HResult> co_initialize_sta(platform::Dialogs& dialogs);

enum class DialogResult { Confirmed, Cancelled };
// S_OK confirmed, the HRESULT of ERROR_CANCELLED cancelled, any other code
// "无法显示文件选择框：" and the code's error text.
std::expected<DialogResult, std::string> dialog_result_from_hresult(platform::HResult result);

// The trimmed text made absolute (GetFullPathNameW), or the trimmed text
// when that fails.
std::string absolute_or_trimmed(platform::FileSystem& fs, std::string_view path);

// The dialog's start folder from an initial path: an existing directory
// itself; otherwise its existing parent, with the last component as the
// file name when the path is an existing regular file. Failures are ignored.
void set_dialog_folder(platform::FileOpenDialog& dialog, platform::FileSystem& fs,
                       const std::optional<std::string>& initial_path);

}  // namespace vantrell
