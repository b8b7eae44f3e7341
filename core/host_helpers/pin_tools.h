#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/clipboard_formats/desktop_io.h"
#include "core/config/data_paths.h"
#include "core/records/clip_record.h"

// The two outside screen-pin tools the user may run, which pin the current
// clipboard content as a floating window: which of them runs, whether a
// record has something they can show, and starting one with its own command
// line through the shell's "open" verb.
namespace vantrell {

using PinResult = std::expected<void, std::string>;
using PinPreparation = std::function<PinResult()>;

inline constexpr std::string_view kPinHeadlessMessage = "pin overlay is disabled in headless mode";
inline constexpr std::string_view kPixPinNotRunningMessage =
    "PixPin is not running or its executable path could not be resolved.";
inline constexpr std::string_view kUnknownPinProviderMessage = "Unknown pin overlay provider.";

// (Snipaste running, PixPin running); both false in headless mode.
std::pair<bool, bool> pin_tools_available(const DesktopIo& io);

// The full executable path of the first running process whose file name
// without extension equals the stem of `name` (ASCII case ignored); none
// when there is none or that first process cannot be queried.
std::optional<std::string> find_running_pin_tool(const DesktopIo& io, std::string_view name);

// Starts the provider ("snipaste" or "pixpin", trimmed, ASCII case ignored)
// so that it pins the clipboard, then waits 300 ms.
PinResult pin_clipboard_with_tool(const DesktopIo& io, std::string_view provider);

// Whether the record has content a pin tool can show. An image only when
// its file opens inside the data root's image folders (links refused).
bool record_can_be_pinned(platform::FileSystem& fs, const DataPaths& paths, const ClipRecord& record);

// The shell's "open" verb on a file with parameters, shown normally;
// "ShellExecute failed (<code>)" for a result of 32 or less.
PinResult shell_execute_open(const DesktopIo& io, std::string_view file, std::string_view parameters);
// The same after the preparation step, which starts nothing when it fails.
PinResult shell_execute_open_after(const DesktopIo& io, std::string_view file, std::string_view parameters,
                                   const PinPreparation& prepare);

}  // namespace vantrell
