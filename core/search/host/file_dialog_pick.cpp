#include "core/search/host/file_dialog_pick.h"

#include "core/base/text.h"
#include "core/host/request_params.h"
#include "core/host/runtime_modes.h"
#include "core/reopen/file_dialog_helpers.h"

namespace vantrell::search {

namespace {

using platform::hresult_error_text;

// Runs the session check; a failure is the pick's answer.
#define PICK_CHECK(session)                                   \
  do {                                                        \
    if (auto check_ = (session)(); !check_) {                 \
      return std::unexpected(check_.error());                 \
    }                                                         \
  } while (false)

std::string n_text(std::uint32_t n) { return std::to_string(n); }

// Ends the COM apartment of this pick when it goes out of scope.
struct Apartment {
  platform::Dialogs& dialogs;
  ~Apartment() { dialogs.co_uninitialize(); }
};

}  // namespace

FileDialogOptions panel_file_options() { return {"选择文件", {}, false, true, true}; }
FileDialogOptions panel_folder_options() { return {"选择文件夹", {}, true, true, false}; }
FileDialogOptions editor_file_options() { return {"选择文件", {}, false, true, true}; }
FileDialogOptions background_image_options() {
  return {"选择背景图片",
          {{"图片文件", "*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.webp"}, {"所有文件", "*.*"}},
          false,
          false,
          true};
}

bool picker_dialogs_allowed(const platform::Desktop& desktop) {
  const platform::Environment& environment = desktop.system->environment();
  return !is_headless_mode(environment) && dialogs_allowed(environment);
}

std::expected<std::vector<std::string>, std::string> read_picked_paths(platform::FileOpenDialog& dialog,
                                                                       platform::FileSystem& fs, bool pick_folders,
                                                                       bool accept_files, const PickerSession& session) {
  PICK_CHECK(session);
  if (auto hr = dialog.get_results(); !platform::hresult_succeeded(hr)) {
    return std::unexpected("无法读取文件选择结果：" + hresult_error_text(hr));
  }
  PICK_CHECK(session);
  auto count = dialog.get_count();
  if (!count) return std::unexpected("无法读取文件选择结果数量：" + hresult_error_text(count.error()));
  std::vector<std::string> kept;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::string n = n_text(i + 1);
    PICK_CHECK(session);
    if (auto hr = dialog.get_item_at(i); !platform::hresult_succeeded(hr)) {
      return std::unexpected("无法读取第 " + n + " 个文件选择结果：" + hresult_error_text(hr));
    }
    PICK_CHECK(session);
    auto name = dialog.get_display_name(i);
    if (!name) return std::unexpected("无法读取第 " + n + " 个所选路径：" + hresult_error_text(name.error()));
    if (!*name) return std::unexpected("第 " + n + " 个文件选择结果没有有效路径。");
    auto decoded = text::utf16_to_utf8_strict(**name);
    if (!decoded) {
      return std::unexpected("无法解码第 " + n + " 个所选路径：invalid utf-16: lone surrogate found");
    }
    const std::string trimmed(text::trim(*decoded));
    if (trimmed.empty()) return std::unexpected("第 " + n + " 个文件选择结果没有有效路径。");
    const std::string path = absolute_or_trimmed(fs, trimmed);
    auto info = fs.info(path, true);
    if (info && ((pick_folders && info->is_directory()) || (accept_files && !info->is_directory()))) {
      kept.push_back(path);
    }
    PICK_CHECK(session);
  }
  return kept;
}

PickResult pick_with_file_dialog(const platform::Desktop& desktop, const FileDialogOptions& options,
                                 const json::Value& params, std::uint64_t owner, const PickerSession& session) {
  PICK_CHECK(session);
  const std::optional<std::string> initial = parse_initial_path_param(params);
  PICK_CHECK(session);
  if (!picker_dialogs_allowed(desktop) || !desktop.dialogs) {
    PICK_CHECK(session);
    return PickedPaths{};
  }
  PICK_CHECK(session);
  platform::Dialogs& dialogs = *desktop.dialogs;
  if (auto com = co_initialize_sta(dialogs); !com) {
    return std::unexpected("无法初始化文件选择框：" + hresult_error_text(com.error()));
  }
  std::expected<std::vector<std::string>, std::string> picked;
  {
    Apartment apartment{dialogs};
    auto created = dialogs.create_file_open_dialog();
    if (!created || !*created) {
      return std::unexpected("无法创建文件选择框：" +
                             hresult_error_text(created ? platform::kEPointer : created.error()));
    }
    platform::FileOpenDialog& dialog = **created;
    auto current = dialog.get_options();
    if (!current) return std::unexpected("无法读取文件选择框选项：" + hresult_error_text(current.error()));
    std::uint32_t flags = *current | platform::kFosForceFileSystem;
    if (options.pick_folders) flags |= platform::kFosPickFolders;
    if (options.multi_select) flags |= platform::kFosAllowMultiSelect;
    if (auto hr = dialog.set_options(flags); !platform::hresult_succeeded(hr)) {
      return std::unexpected("无法设置文件选择框选项：" + hresult_error_text(hr));
    }
    if (auto hr = dialog.set_title(options.title); !platform::hresult_succeeded(hr)) {
      return std::unexpected("无法设置文件选择框标题：" + hresult_error_text(hr));
    }
    set_dialog_folder(dialog, *desktop.fs, initial);
    if (!options.file_types.empty()) {
      if (auto hr = dialog.set_file_types(options.file_types); !platform::hresult_succeeded(hr)) {
        return std::unexpected("无法设置文件选择框类型：" + hresult_error_text(hr));
      }
    }
    PICK_CHECK(session);
    auto shown = dialog_result_from_hresult(dialog.show(owner));
    if (!shown) return std::unexpected(shown.error());
    PICK_CHECK(session);
    if (*shown == DialogResult::Confirmed) {
      picked = read_picked_paths(dialog, *desktop.fs, options.pick_folders, options.accept_files, session);
    } else {
      picked = std::vector<std::string>{};
    }
  }
  if (!picked) return std::unexpected(picked.error());
  PICK_CHECK(session);
  PickedPaths answer;
  answer.cancelled = picked->empty();
  answer.paths = std::move(*picked);
  return answer;
}

std::expected<std::optional<std::string>, std::string> browse_for_folder_in_session(const platform::Desktop& desktop,
                                                                                    const json::Value& params,
                                                                                    std::uint64_t owner,
                                                                                    const PickerSession& session) {
  const std::optional<std::string> initial = parse_initial_path_param(params);
  PICK_CHECK(session);
  if (!picker_dialogs_allowed(desktop) || !desktop.dialogs) {
    PICK_CHECK(session);
    return std::optional<std::string>();
  }
  PICK_CHECK(session);
  platform::Dialogs& dialogs = *desktop.dialogs;
  if (auto com = co_initialize_sta(dialogs); !com) {
    return std::unexpected("无法初始化文件夹选择框：" + hresult_error_text(com.error()));
  }
  platform::FolderBrowseResult result;
  {
    Apartment apartment{dialogs};
    platform::FolderBrowseRequest request;
    request.owner = owner;
    request.title = "选择文件夹";
    if (initial) {
      const std::string start = absolute_or_trimmed(*desktop.fs, *initial);
      if (auto info = desktop.fs->info(start, true); info && info->is_directory()) request.initial_selection = start;
    }
    PICK_CHECK(session);
    result = dialogs.browse_for_folder(request);
    PICK_CHECK(session);
  }
  std::optional<std::string> path;
  if (!result.cancelled) {
    if (result.path_unreadable) return std::unexpected(std::string("无法读取所选文件夹的路径。"));
    const std::string decoded(text::trim(text::utf16_to_utf8(result.path)));
    if (decoded.empty()) return std::unexpected(std::string("所选文件夹没有有效路径。"));
    path = absolute_or_trimmed(*desktop.fs, decoded);
  }
  PICK_CHECK(session);
  return path;
}

json::Value multiple_selection_reply(const std::vector<std::string>& paths) {
  json::Object reply;
  reply.push_back("cancelled", paths.empty());
  json::Array array;
  for (const auto& p : paths) array.push_back(json::Value(p));
  reply.push_back("paths", json::Value(std::move(array)));
  return json::Value(std::move(reply));
}

json::Value single_selection_reply(const std::optional<std::string>& path) {
  json::Object reply;
  reply.push_back("cancelled", !path.has_value());
  reply.push_back("path", path ? json::Value(*path) : json::Value());
  return json::Value(std::move(reply));
}

PickerSession owner_window_session_check(const platform::Desktop& desktop, std::shared_ptr<const std::atomic<bool>> alive,
                                         platform::Hwnd owner, platform::Hwnd root, std::uint32_t process_id,
                                         std::uint32_t thread_id) {
  return [windows_ptr = desktop.windows, alive = std::move(alive), owner, root, process_id, thread_id]() -> PickerCheck {
    const auto expired = std::unexpected(std::string(kPickerSessionExpired));
    if (!alive || !alive->load()) return expired;
    platform::WindowSystem& windows = *windows_ptr;
    if (!windows.is_window(owner)) return expired;
    const auto owner_of = windows.window_thread_process(owner);
    if (owner_of.thread_id != thread_id || owner_of.process_id != process_id) return expired;
    if (windows.ancestor(owner, platform::kGaRoot) != root) return expired;
    if (!alive->load()) return expired;
    return {};
  };
}

}  // namespace vantrell::search
