#include "core/clipboard_formats/process_name.h"

#include "core/base/text.h"

namespace vantrell {

std::string normalize_process_exe_name(std::string_view name) {
  const std::string_view trimmed = text::trim(name);
  if (trimmed.empty()) return {};
  constexpr std::string_view kExe = ".exe";
  if (trimmed.size() >= kExe.size() && text::equals_ascii_ci(trimmed.substr(trimmed.size() - kExe.size()), kExe)) {
    return std::string(trimmed);
  }
  return std::string(trimmed) + std::string(kExe);
}

std::string process_name_key(std::string_view name) {
  name = text::trim(name);
  while (name.ends_with(".exe")) name.remove_suffix(4);
  while (name.ends_with(".EXE")) name.remove_suffix(4);
  return std::string(name);
}

}  // namespace vantrell
