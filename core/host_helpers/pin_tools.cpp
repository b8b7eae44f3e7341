#include "core/host_helpers/pin_tools.h"

#include "core/base/text.h"
#include "core/host_helpers/file_operations.h"
#include "core/json/json_writer.h"
#include "core/storage_core/resources/resource_file.h"
#include "platform/processes.h"
#include "platform/shell.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kAfterStartWait{300};

// The name without the part from its last "." on (a leading only "." stays).
std::string_view stem_of(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/");
  if (cut != std::string_view::npos) name = name.substr(cut + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::pair<bool, bool> pin_tools_available(const DesktopIo& io) {
  if (io.headless()) return {false, false};
  return {find_running_pin_tool(io, "snipaste").has_value(), find_running_pin_tool(io, "pixpin").has_value()};
}

std::optional<std::string> find_running_pin_tool(const DesktopIo& io, std::string_view name) {
  platform::Processes& processes = *io.desktop.processes;
  const auto snapshot = processes.snapshot();
  if (!snapshot) return std::nullopt;
  const std::string_view wanted = stem_of(name);
  for (const platform::ProcessEntry& entry : *snapshot) {
    if (!text::equals_ascii_ci(stem_of(entry.exe_name), wanted)) continue;
    // The first match decides; a later one is not tried.
    if (entry.pid == 0) return std::nullopt;
    auto image = processes.image_path(entry.pid);
    if (!image) return std::nullopt;
    return std::move(*image);
  }
  return std::nullopt;
}

PinResult shell_execute_open(const DesktopIo& io, std::string_view file, std::string_view parameters) {
  platform::ShellExecuteRequest request;
  request.verb = "open";
  request.file = std::string(file);
  request.parameters = std::string(parameters);
  request.show = platform::kSwShowNormal;
  const platform::ShellExecuteResult result = io.desktop.shell->shell_execute(request);
  if (!result.succeeded()) return std::unexpected("ShellExecute failed (" + std::to_string(result.instance) + ")");
  return {};
}

PinResult shell_execute_open_after(const DesktopIo& io, std::string_view file, std::string_view parameters,
                                   const PinPreparation& prepare) {
  if (prepare) {
    if (auto ready = prepare(); !ready) return ready;
  }
  return shell_execute_open(io, file, parameters);
}

PinResult pin_clipboard_with_tool(const DesktopIo& io, std::string_view provider) {
  if (io.headless()) return std::unexpected(std::string(kPinHeadlessMessage));
  const std::string name = text::ascii_lower(text::trim(provider));
  PinResult started;
  if (name == "pixpin") {
    const auto executable = find_running_pin_tool(io, "pixpin");
    if (!executable) return std::unexpected(std::string(kPixPinNotRunningMessage));
    started = shell_execute_open(io, *executable, "-r " + json::json_quote_string("pixpin.pinFromCilpBoard()"));
  } else if (name == "snipaste") {
    started = shell_execute_open(io, "snipaste", "paste");
  } else {
    return std::unexpected(std::string(kUnknownPinProviderMessage));
  }
  if (!started) return started;
  io.clock.sleep_for(kAfterStartWait);
  return {};
}

bool record_can_be_pinned(platform::FileSystem& fs, const DataPaths& paths, const ClipRecord& record) {
  switch (record.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return record.body_text && !text::is_blank(*record.body_text);
    case ClipKind::ImageClipItem: {
      if (!record.image_path) return false;
      const std::string_view path = text::trim(*record.image_path);
      return !path.empty() && is_inside_image_folders(fs, paths, path) &&
             open_resource_file(fs, path, paths.images).has_value();
    }
    case ClipKind::FileClipItem:
      for (const std::string& path : record.file_paths) {
        const std::string_view trimmed = text::trim(path);
        if (!trimmed.empty() && fs.info(trimmed, true).has_value()) return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace vantrell
