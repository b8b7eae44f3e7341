#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/base/channel.h"
#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/search/host/file_dialog_pick.h"

// The pickers of the host's windows: the panel's, the editor's and the
// favourites view's entry points, the session checks that stop a pick once
// its window is gone or has moved on, and the session-less pickers behind
// "clip.ui.pickFiles" and "clip.ui.pickDirectories".
namespace vantrell::search {

// Valid while the panel's presentation generation still equals the one
// captured and its surface ticket is current.
PickerSession panel_picker_session_check(std::function<std::uint64_t()> presentation_generation,
                                         std::function<bool()> ticket_current, std::uint64_t captured);
// Valid while the window's open flag is set and its surface ticket current.
PickerSession picker_window_open_check(std::shared_ptr<const std::atomic<bool>> open,
                                       std::function<bool()> ticket_current);
PickerSession surface_ticket_session_check(std::function<bool()> ticket_current);
// Valid while the requesting surface's binding is active, the window is the
// current visible window of "main" and the main surface's session is the
// one captured (`main_session_current` compares under the host lock).
PickerSession main_surface_session_check(std::function<bool()> binding_active,
                                         std::function<bool()> main_session_current);

// "add-files" picks files, any other action folders.
std::expected<json::Value, std::string> pick_panel_paths(const Host& host, std::string_view action,
                                                         std::uint64_t owner, const PickerSession& session);
// The background image pickers: the single-selection image dialog, then
// the picked file imported into the data root; {"cancelled", "path"} with
// the staged path, or a message.
std::expected<json::Value, std::string> pick_background_image(const Host& host, std::uint64_t owner,
                                                              const PickerSession& session);
// The editor's worker body: one reply or message on the channel.
void pick_files_for_owner_window(const Host& host, std::shared_ptr<const std::atomic<bool>> alive,
                                 platform::Hwnd owner, OneshotSender<std::expected<json::Value, std::string>> reply);
// The favourites view: "clip.ui.pickFiles" for "add-files", else
// "clip.ui.pickDirectories", with empty parameters.
Result<json::Value> pick_favorite_paths(const Host& host, std::string_view action);

Result<json::Value> pick_files_request(const Host& host, const json::Value& params);
Result<json::Value> pick_directories_request(const Host& host, const json::Value& params);

}  // namespace vantrell::search
