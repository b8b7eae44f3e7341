#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/host/host_services.h"

// Which folder the file browser window should show, which window it is and
// whether a browsing session runs; every change raises the generation, which
// makes outstanding file-open requests stale. The UI is told through the
// surface command queue (24: show the file browser, 25: the session ended).
namespace vantrell {

struct FileBrowserState {
  std::string path;                // normalised folder; empty for none
  std::uint64_t target_window = 0;
  std::uint64_t generation = 0;
  bool active = false;
};

using FileBrowserTarget = FileBrowserState;

// A ticket for opening one file from the file browser window; all copies
// share the handled flag, so one request opens at most one file, once.
struct FileOpenRequest {
  std::uint64_t window = 0;
  std::uint64_t generation = 0;
  std::shared_ptr<std::atomic<bool>> handled;
  const void* issuer = nullptr;
};

FileBrowserTarget get_file_browser_target(const Host& host);
void set_file_browser_window(const Host& host, std::uint64_t window);
// A blank path starts a session without a folder; another path must
// normalise, else its message is answered and nothing changes.
TextResult open_native_file_browser(const Host& host, std::string_view path);
void file_browser_state_reset(const Host& host);
std::expected<FileOpenRequest, std::string> begin_file_open(const Host& host);
TextResult check_file_open_request(const Host& host, const FileOpenRequest& request);
TextResult open_file_from_browser(const Host& host, std::string_view path, const FileOpenRequest& request);

void register_file_browser_state(HostRegistrations& registrations);

}  // namespace vantrell
