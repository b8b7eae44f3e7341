#include "core/base/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace vantrell {

Status fill_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      const int code = errno;
      if (code == EINTR) continue;
      return fail(Error::io(fmt::format("{} (os error {})", std::strerror(code), code)));
    }
    filled += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace vantrell
