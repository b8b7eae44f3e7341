#include "core/reopen/file_dialog_helpers.h"

#include "core/base/text.h"

namespace vantrell {

std::expected<void, platform::HResult> co_initialize_sta(platform::Dialogs& dialogs) {
  const platform::HResult result = dialogs.co_initialize_sta();
  if (!platform::hresult_succeeded(result)) return std::unexpected(result);
  return {};
}

std::expected<DialogResult, std::string> dialog_result_from_hresult(platform::HResult result) {
  if (result == platform::kSOk) return DialogResult::Confirmed;
  if (result == platform::kHResultCancelled) return DialogResult::Cancelled;
  return std::unexpected("无法显示文件选择框：" + platform::hresult_error_text(result));
}

std::string absolute_or_trimmed(platform::FileSystem& fs, std::string_view path) {
  const std::string trimmed(text::trim(path));
  if (trimmed.starts_with(R"(\\?\)")) return trimmed;  // verbatim paths stay as they are
  auto full = fs.full_path(trimmed);
  return full ? *full : trimmed;
}

void set_dialog_folder(platform::FileOpenDialog& dialog, platform::FileSystem& fs,
                       const std::optional<std::string>& initial_path) {
  if (!initial_path) return;
  const std::string path = absolute_or_trimmed(fs, *initial_path);
  if (path.empty()) return;
  auto info = fs.info(path, true);
  if (info && info->is_directory()) {
    (void)dialog.set_folder(path);
    return;
  }
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.remove_suffix(1);
  const std::size_t slash = trimmed.find_last_of("\\/");
  if (slash == std::string_view::npos) return;
  std::string parent(trimmed.substr(0, slash));
  if (parent.size() == 2 && parent[1] == ':') parent += '\\';
  auto parent_info = fs.info(parent, true);
  if (!parent_info || !parent_info->is_directory()) return;
  (void)dialog.set_folder(parent);
  if (info && !info->is_directory()) (void)dialog.set_file_name(trimmed.substr(slash + 1));
}

}  // namespace vantrell
