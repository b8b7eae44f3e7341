// Starts a small program with the simulated desktop and its control socket,
// and drives it with the simdesk tool as a person or an end-to-end test does.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/sim/control_json.h"

extern char** environ;

namespace vantrell::simdesk {
namespace {

using platform::sim::parse_control_json;

struct Output {
  int status = -1;
  std::string text;
};

// Runs simdesk with the arguments (quoted for the shell) and takes its output.
Output simdesk(const std::string& socket, const std::string& args) {
  const std::string command = std::string("'") + SIMDESK_PATH + "' --socket '" + socket + "' " + args;
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out.text += buffer;
  const int rc = ::pclose(pipe);
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class Host {
 public:
  explicit Host(const std::string& socket) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string flag = "--sim-control";
    char* argv[] = {const_cast<char*>(SIMDESK_HOST_PATH), flag.data(), const_cast<char*>(socket.c_str()), nullptr};
    if (posix_spawn(&pid_, SIMDESK_HOST_PATH, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char line[16] = {};
    const ssize_t n = ::read(fds[0], line, sizeof line - 1);  // waits for "ready"
    ready_ = n > 0 && std::string(line).starts_with("ready");
    ::close(fds[0]);
  }
  ~Host() {
    if (pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, &status, 0);
    }
  }
  bool ready() const { return ready_; }
  // Whether it ended by itself within about two seconds.
  bool ended() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      ::usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

TEST(SimdeskEndToEnd, CopiesTextAsNotepadAndReadsItBack) {
  const std::string socket =
      (std::filesystem::temp_directory_path() / ("vantrell-simdesk-" + std::to_string(::getpid()) + ".sock")).string();
  Host host(socket);
  ASSERT_TRUE(host.ready());

  const Output copied = simdesk(socket, "copy-text --as notepad.exe 'hello from notepad'");
  ASSERT_EQ(copied.status, 0) << copied.text;
  auto copy_reply = parse_control_json(copied.text.substr(0, copied.text.find('\n')));
  ASSERT_TRUE(copy_reply);

  const Output read = simdesk(socket, "read-clipboard");
  ASSERT_EQ(read.status, 0) << read.text;
  auto reply = parse_control_json(read.text.substr(0, read.text.find('\n')));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->string_at("text"), "hello from notepad");
  EXPECT_EQ(reply->i64_at("owner_pid"), copy_reply->i64_at("owner_pid"));

  const Output windows = simdesk(socket, "windows");
  EXPECT_NE(windows.text.find(R"("title":"notepad.exe")"), std::string::npos) << windows.text;

  EXPECT_EQ(simdesk(socket, "fly").status, 2);
  EXPECT_EQ(simdesk(socket, "received 1").status, 1);  // answered, not ok

  EXPECT_EQ(simdesk(socket, "shutdown").status, 0);
  EXPECT_TRUE(host.ended());
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace vantrell::simdesk
