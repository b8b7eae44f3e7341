#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "platform/win32_error.h"
#include "platform/window_system.h"  // show commands (kSwShowNormal, kSwShow)

namespace vantrell::platform {

// SEE_MASK_* flags of ShellExecuteExW.
inline constexpr std::uint32_t kSeeMaskInvokeIdList = 0x0000000Cu;
inline constexpr std::uint32_t kSeeMaskNoAsync = 0x00000100u;
inline constexpr std::uint32_t kSeeMaskFlagNoUi = 0x00000400u;

struct ShellExecuteRequest {
  std::string verb;  // empty for the default verb; "open", "runas", "properties", ...
  std::string file;  // a path, a URI or a program name
  std::string parameters;
  std::string directory;
  std::int32_t show = kSwShowNormal;
  std::uint32_t mask = 0;     // ShellExecuteExW only
  std::uint64_t owner = 0;    // owner window, 0 for none
};

// What ShellExecuteW returns: a value above 32 means success; 32 or less is
// an error code. `last_error` is what GetLastError gives after a failure (the
// ShellExecuteExW form reports only that).
struct ShellExecuteResult {
  std::intptr_t instance = 42;
  std::uint32_t last_error = 0;
  bool succeeded() const { return instance > 32; }
};

// SHFileOperationW: the operation, and the FOF_* flags used.
inline constexpr std::uint32_t kFoDelete = 3;
inline constexpr std::uint16_t kFofNoConfirmation = 0x0010u;
inline constexpr std::uint16_t kFofAllowUndo = 0x0040u;

struct FileOperationRequest {
  std::uint32_t operation = kFoDelete;
  // Each source path; the call passes them as one double-NUL-ended list.
  std::vector<std::string> sources;
  std::string destination;  // empty for none
  std::uint16_t flags = 0;
  std::uint64_t owner = 0;  // owner window, 0 for none
};

// The desktop Shell's window and the process that owns it; zeros when the
// session has none.
struct DesktopShellWindow {
  std::uint64_t hwnd = 0;
  std::uint32_t pid = 0;
};

// The steps from the desktop's window object to the Shell's automation
// object, in order.
enum class DesktopAutomationStep {
  ServiceProvider = 1,
  BrowserService,
  ActiveView,
  BackgroundObject,
  FolderAutomation,
  Application,
  ShellAutomation,
};

// The Shell: running verbs on files, URIs and programs, and starting a
// program through the desktop Shell's own automation object (which runs with
// the user's ordinary token). Nothing here passes through a command
// interpreter. Thread-safe.
class Shell {
 public:
  virtual ~Shell() = default;

  // ShellExecuteW / ShellExecuteExW.
  virtual ShellExecuteResult shell_execute(const ShellExecuteRequest& request) = 0;
  // SHFileOperationW: 0 on success, else the operation's result code.
  virtual std::int32_t file_operation(const FileOperationRequest& request) = 0;
  // CoInitializeEx (apartment-threaded) and CoUninitialize for the calling
  // thread, around the Shell calls that need COM.
  virtual HResult co_initialize_apartment() = 0;
  virtual void co_uninitialize() = 0;

  // GetShellWindow with GetWindowThreadProcessId.
  virtual DesktopShellWindow shell_window() = 0;
  // The ShellWindows collection's desktop entry (FindWindowSW with
  // SWC_DESKTOP): its window handle, 32 bits.
  virtual std::expected<std::uint32_t, HResult> find_desktop_automation_window() = 0;
  // One step of the walk to IShellDispatch2; S_OK or the step's failure.
  virtual HResult desktop_automation_step(DesktopAutomationStep step) = 0;
  // IShellDispatch2::ShellExecute at the end of the walk.
  virtual HResult shell_dispatch_execute(const ShellExecuteRequest& request) = 0;
};

}  // namespace vantrell::platform
