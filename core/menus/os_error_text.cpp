#include "core/menus/os_error_text.h"

#include "platform/win32_error.h"

namespace vantrell {

std::string os_error_text(std::uint32_t code) {
  return platform::win32_error_text(code) + " (os error " + std::to_string(code) + ")";
}

}  // namespace vantrell
