#include "core/clipboard_formats/window_process.h"

#include "core/base/text.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {
// The class-name buffer, in UTF-16 units.
constexpr std::size_t kClassNameUnits = 256;
}  // namespace

WindowProcessInfo window_process_info(platform::WindowSystem& windows, platform::Processes& processes,
                                      platform::Hwnd window) {
  WindowProcessInfo info;
  if (const auto class_name = windows.class_name(window)) {
    std::u16string units = text::utf8_to_utf16(*class_name);
    if (units.size() > kClassNameUnits) units.resize(kClassNameUnits);
    info.class_name = text::utf16_to_utf8(units);
  }
  const std::uint32_t pid = windows.window_thread_process(window).process_id;
  if (pid == 0) return info;
  const auto image = processes.image_path(pid);
  if (!image) return info;
  const std::size_t sep = image->find_last_of("\\/");
  info.exe_name = sep == std::string::npos ? *image : image->substr(sep + 1);
  return info;
}

}  // namespace vantrell
