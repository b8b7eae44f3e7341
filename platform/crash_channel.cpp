#include "platform/crash_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/fs.h"

// Linker-provided start of the executable's image.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace vantrell::platform {

CrashChannel CrashChannel::open_append(FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, false);
  if (!info || info->is_directory()) return {};
  auto host = fs.host_path(path);
  if (!host) return {};
  const int fd = ::open(host->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  return CrashChannel(fd);
}

CrashChannel CrashChannel::dialog_sink() { return CrashChannel(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)); }

bool CrashChannel::write_once(const char* data, std::size_t size) const noexcept {
  if (fd_ < 0) return false;
  const ssize_t n = ::write(fd_, data, size);
  return n >= 0 && static_cast<std::size_t>(n) == size;
}

std::uintptr_t program_image_base() { return reinterpret_cast<std::uintptr_t>(&__executable_start); }

}  // namespace vantrell::platform
