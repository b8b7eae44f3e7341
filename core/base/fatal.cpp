#include "core/base/fatal.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/base/failure_hook.h"
#include "core/base/log.h"

namespace vantrell {

void fatal_error(std::string_view message, std::source_location location) {
  std::string line = "fatal: ";
  line += message;
  line += '\n';
  // write(2) rather than streams: nothing here may allocate further or lock.
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  log::target("vantrell_core::fatal").critical("{}", message);
  log::flush();
  report_internal_failure({message, location});
  std::abort();
}

}  // namespace vantrell
