#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace vantrell::platform {

// IFileOpenDialog options.
inline constexpr std::uint32_t kFosPickFolders = 0x20;
inline constexpr std::uint32_t kFosForceFileSystem = 0x40;
inline constexpr std::uint32_t kFosAllowMultiSelect = 0x200;

// SHBrowseForFolderW flags.
inline constexpr std::uint32_t kBifReturnOnlyFsDirs = 0x1;
inline constexpr std::uint32_t kBifNewDialogStyle = 0x40;

// MessageBoxW styles and answers.
inline constexpr std::uint32_t kMbOk = 0x0;
inline constexpr std::uint32_t kMbYesNo = 0x4;
inline constexpr std::uint32_t kMbIconError = 0x10;
inline constexpr std::uint32_t kMbIconQuestion = 0x20;
inline constexpr std::uint32_t kMbIconWarning = 0x30;
inline constexpr std::uint32_t kMbIconInformation = 0x40;
inline constexpr std::uint32_t kMbTaskModal = 0x2000;
inline constexpr std::uint32_t kMbSetForeground = 0x10000;
inline constexpr std::uint32_t kMbTopmost = 0x40000;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct FileTypeFilter {
  std::string name;     // "图片文件"
  std::string pattern;  // "*.png;*.jpg"
  friend bool operator==(const FileTypeFilter&, const FileTypeFilter&) = default;
};

// One file-open dialog (IFileOpenDialog), used step by step so that callers
// can tell which step failed. Confined to the thread that created it.
class FileOpenDialog {
 public:
  virtual ~FileOpenDialog() = default;
  virtual std::expected<std::uint32_t, HResult> get_options() = 0;
  virtual HResult set_options(std::uint32_t options) = 0;
  virtual HResult set_title(std::string_view title) = 0;
  // SHCreateItemFromParsingName of the folder, then SetFolder.
  virtual HResult set_folder(std::string_view folder) = 0;
  virtual HResult set_file_name(std::string_view name) = 0;
  virtual HResult set_file_types(std::span<const FileTypeFilter> types) = 0;
  // S_OK when confirmed, the HRESULT of ERROR_CANCELLED when dismissed.
  virtual HResult show(std::uint64_t owner) = 0;
  virtual HResult get_results() = 0;
  virtual std::expected<std::uint32_t, HResult> get_count() = 0;
  virtual HResult get_item_at(std::uint32_t index) = 0;
  // GetDisplayName(SIGDN_FILESYSPATH) of the item: UTF-16 as the system
  // gives it (it may hold unpaired surrogates), or nothing when the call
  // succeeded without a string.
  virtual std::expected<std::optional<std::u16string>, HResult> get_display_name(std::uint32_t index) = 0;
};

struct FolderBrowseRequest {
  std::uint64_t owner = 0;
  std::string title;
  std::uint32_t flags = kBifNewDialogStyle | kBifReturnOnlyFsDirs;
  std::optional<std::string> initial_selection;
};

// SHBrowseForFolderW and SHGetPathFromIDListW.
struct FolderBrowseResult {
  bool cancelled = false;
  // SHGetPathFromIDListW failed.
  bool path_unreadable = false;
  // The 260-unit buffer's text up to its first NUL.
  std::u16string path;
};

struct MessageBoxRequest {
  std::uint64_t owner = 0;
  std::string text;
  std::string caption;
  std::uint32_t style = kMbOk;
};

// Modal dialogs: file and folder pickers and message boxes. Thread-safe; a
// picker's COM apartment belongs to the calling thread.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // CoInitializeEx(COINIT_APARTMENTTHREADED): S_OK, S_FALSE when the thread
  // already has an apartment, or a failure.
  virtual HResult co_initialize_sta() = 0;
  virtual void co_uninitialize() = 0;
  // CoCreateInstance(CLSID_FileOpenDialog).
  virtual std::expected<std::unique_ptr<FileOpenDialog>, HResult> create_file_open_dialog() = 0;
  virtual FolderBrowseResult browse_for_folder(const FolderBrowseRequest& request) = 0;
  // MessageBoxW: the answer (kIdYes, kIdNo, kIdOk, ...), 0 on failure.
  virtual int message_box(const MessageBoxRequest& request) = 0;
};

}  // namespace vantrell::platform
