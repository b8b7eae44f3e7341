#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_types.h"
#include "platform/win32_error.h"

namespace vantrell::platform {

// One browser of the Shell Windows collection as its IWebBrowser2 reports it;
// every property is read on its own and is absent when its call failed.
struct ShellBrowserInfo {
  std::optional<std::string> full_name;      // FullName, the host program's image path
  std::optional<Hwnd> hwnd;                  // HWND, the top-level window
  std::optional<Hwnd> view_window;           // the shell browser's window (IShellBrowser through IOleWindow)
  std::optional<std::string> location_url;   // LocationURL
  std::optional<std::string> location_name;  // LocationName
  // Document → IShellFolderViewDual → Folder → Folder2 → Self → Path.
  std::optional<std::string> folder_path;
};

// The Shell Windows collection (CLSID_ShellWindows): the open File Explorer
// views and other shell browsers. Calls run on the caller's thread, which
// initialises COM as a single-threaded apartment first. Thread-safe; every
// call can fail, and may block for as long as Explorer takes to answer.
class ShellWindows {
 public:
  virtual ~ShellWindows() = default;

  // CoInitializeEx(COINIT_APARTMENTTHREADED): S_OK, S_FALSE, RPC_E_CHANGED_MODE
  // or another failure.
  virtual HResult co_initialize_sta() = 0;
  virtual void co_uninitialize() = 0;

  // CoCreateInstance of the collection, then Count.
  virtual std::expected<std::uint32_t, HResult> count() = 0;
  // Item(index) queried for IWebBrowser2, with its properties read.
  virtual std::expected<ShellBrowserInfo, HResult> browser(std::uint32_t index) = 0;
  // Navigate(path, empty flags, target frame, post data, headers) on the
  // browser at `index`.
  virtual HResult navigate(std::uint32_t index, std::string_view path) = 0;
};

}  // namespace vantrell::platform
