#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/search/host/picker_session.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"
#include "platform/dialogs.h"

// The native file-open dialog and folder browser run step by step, each
// step's failure named in its message, with the pick's session checked
// before and after every step that can block or change state.
namespace vantrell::search {

struct FileDialogOptions {
  std::string title;
  std::vector<platform::FileTypeFilter> file_types;
  bool pick_folders = false;
  bool multi_select = false;
  bool accept_files = false;
};

// The option sets in use.
FileDialogOptions panel_file_options();    // the panel's "add-files"
FileDialogOptions panel_folder_options();  // any other panel action
FileDialogOptions editor_file_options();   // the editor and the management window's external files
FileDialogOptions background_image_options();

// A pick's answer: the kept paths, or cancelled (no path).
struct PickedPaths {
  bool cancelled = true;
  std::vector<std::string> paths;
};
using PickResult = std::expected<PickedPaths, std::string>;

// Whether dialogs may be shown: not headless and VANTRELL_LISKER_ALLOW_DIALOGS
// exactly "1", read at each call.
bool picker_dialogs_allowed(const platform::Desktop& desktop);

PickResult pick_with_file_dialog(const platform::Desktop& desktop, const FileDialogOptions& options,
                                 const json::Value& params, std::uint64_t owner, const PickerSession& session);
// Reads the confirmed dialog's selection; the first failure ends the read.
std::expected<std::vector<std::string>, std::string> read_picked_paths(platform::FileOpenDialog& dialog,
                                                                       platform::FileSystem& fs, bool pick_folders,
                                                                       bool accept_files, const PickerSession& session);
// The folder browser: a path, nothing when cancelled, or a message.
std::expected<std::optional<std::string>, std::string> browse_for_folder_in_session(const platform::Desktop& desktop,
                                                                                    const json::Value& params,
                                                                                    std::uint64_t owner,
                                                                                    const PickerSession& session);

// {"cancelled", "paths"} and {"cancelled", "path"}.
json::Value multiple_selection_reply(const std::vector<std::string>& paths);
json::Value single_selection_reply(const std::optional<std::string>& path);

// The editor's session: the alive flag, the window still existing with the
// captured thread, process and root window.
PickerSession owner_window_session_check(const platform::Desktop& desktop, std::shared_ptr<const std::atomic<bool>> alive,
                                         platform::Hwnd owner, platform::Hwnd root, std::uint32_t process_id,
                                         std::uint32_t thread_id);

}  // namespace vantrell::search
