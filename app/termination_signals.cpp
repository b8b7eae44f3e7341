#include "app/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace vantrell::app {

namespace {

int pipe_fds[2] = {-1, -1};
std::atomic<int> last_signal{0};
std::once_flag installed;

void on_termination(int signal) {
  const int saved = errno;
  last_signal.store(signal);
  const char byte = 1;
  if (pipe_fds[1] >= 0) (void)!::write(pipe_fds[1], &byte, 1);
  errno = saved;
}

}  // namespace

int install_termination_signals() {
  std::call_once(installed, [] {
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      pipe_fds[0] = pipe_fds[1] = -1;
      return;
    }
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction action{};
      action.sa_handler = &on_termination;
      action.sa_flags = SA_RESTART;
      ::sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
  });
  return pipe_fds[0];
}

int last_termination_signal() { return last_signal.load(); }

}  // namespace vantrell::app
